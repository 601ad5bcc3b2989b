// orva-host's one loop during a `wait` on the real clock, with one peer attached:
//   node studio_wait.js PEER ORVA_HOST ROOT
// - a keep-alive the peer frames, sent 0.5 s into a scripted `wait 3000`, is answered
//   before the wait ends (the time it took is printed);
// - Ctrl-C (SIGINT) during a wait, with the peer's consumer and a browser console
//   attached, cuts the wait short: the component is torn down, both peers are closed
//   (the browser with "going away"), and the status is 130.
// PEER is emberplus-connection or node-emberplus, ORVA_HOST the program, ROOT the
// repository. Each case prints "ok" or "FAIL"; the run exits 0 only when all passed.
// Every wait is bounded; everything is on 127.0.0.1, on ports the system chose.
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const { eventually, within, Host, rawConnection, browserSocket, cases, same } = require('./live_support');
const livePeers = require('./live_peers');

const [peerName, program, root] = process.argv.slice(2);
const peer = livePeers[peerName]();
const codec = require(`./${peerName}.js`);
const { check, finish } = cases(peerName);

const folders = ['--config', path.join(root, 'config'), '--panels', path.join(root, 'panels')];
// The last line of the component's start-up; the trace is written out as the host
// starts to wait.
const startedUp = /comp>host GP 301/;
const teardown = ['host>comp destroy', 'comp>host IU 101', 'comp>host GU 301', 'comp>host RU 201', 'comp>host AS'];

function expect(condition, what) {
  if (!condition) throw new Error(what);
}

async function keepAliveDuringAWait() {
  const waitMs = 3000;
  const sendAfterMs = 500;
  const work = fs.mkdtempSync(path.join(os.tmpdir(), 'orva-wait-'));
  const script = path.join(work, 'wait.scenario');
  fs.writeFileSync(script, `wait ${waitMs}\n`);
  const host = new Host(program, ['--ember', '127.0.0.1:0', ...folders, '--script', script]);
  try {
    const raw = await rawConnection(await host.emberPort());
    const waitFrom = host.times[(await host.line(startedUp, 0, 8000)).at];
    await new Promise((resolve) => setTimeout(resolve, waitFrom + sendAfterMs - Date.now()));
    let answeredAt = 0;
    raw.socket.once('data', () => { answeredAt = Date.now(); });
    const sentAt = Date.now();
    raw.socket.write(codec.keepAliveRequest());
    await eventually('the keep-alive response', () => raw.bytes().length > 0, waitMs + 4000);
    same(codec.read(raw.bytes()), ['keepAliveResponse'], 'what the peer reads');
    console.log(`     ${peerName}: the keep-alive sent ${sentAt - waitFrom} ms into the wait was answered in ${answeredAt - sentAt} ms`);
    expect(answeredAt < waitFrom + waitMs, `answered ${answeredAt - waitFrom} ms into a wait of ${waitMs} ms: after it ended`);
    const note = await host.line(/^orva-host: still serving Ember\+ consumers at 127\.0\.0\.1:\d+; Ctrl-C to stop$/, 0, waitMs + 4000);
    expect(host.times[note.at] >= waitFrom + waitMs - 100, `the script ended ${host.times[note.at] - waitFrom} ms into its wait`);
    raw.close();
  } finally {
    host.process.kill('SIGTERM');
    await within('orva-host ending', host.exited, 5000).catch(() => host.process.kill('SIGKILL'));
    fs.rmSync(work, { recursive: true, force: true });
  }
}

async function interruptedWithPeers() {
  const host = new Host(program, ['--ember', '127.0.0.1:0', '--web', '127.0.0.1:0', ...folders]);
  let consumer;
  let browser;
  try {
    const webPort = Number((await host.line(/^orva-host: the browser console is at http:\/\/127\.0\.0\.1:(\d+)\/$/))[1]);
    consumer = await peer.consumer(await host.emberPort());
    await consumer.walk();
    browser = await browserSocket(webPort);
    await eventually('the browser\'s first state', () => browser.messages().length > 0);
    await host.line(startedUp);
    host.send('wait 60000');
    await new Promise((resolve) => setTimeout(resolve, 300));
    // The consumer is served during the wait: 3.1 is the router's matrix (the router is
    // the third device of config/studio.xml).
    const from = host.lines.length;
    same(await consumer.route('3.1', 12, 3), [3], 'the consumer\'s route during the wait');
    await host.line(/host>comp revertive 201 12 state=3 text="CAM 3"/, from);
    const stoppedAt = Date.now();
    host.process.kill('SIGINT');
    const code = await within('orva-host ending after SIGINT', host.exited, 10000);
    console.log(`     ${peerName}: orva-host ended ${Date.now() - stoppedAt} ms after SIGINT, 60 s into its wait`);
    same(code, 130, 'exit status');
    same(teardown.filter((line) => !host.lines.slice(from).some((each) => each.includes(line))), [], 'teardown lines missing');
    await within('the consumer told the provider is gone', consumer.disconnected, 3000);
    same(await within('the browser\'s connection ending', browser.closed, 3000), 1001, 'the browser\'s close code');
  } finally {
    if (browser) browser.close();
    if (consumer) await consumer.close();
    if (host.process.exitCode === null) host.process.kill('SIGKILL');
  }
}

async function main() {
  await check('a keep-alive sent during a scripted wait is answered before the wait ends', keepAliveDuringAWait);
  await check('SIGINT during a wait with a consumer and a browser attached: teardown, both closed, status 130', interruptedWithPeers);
}

finish(main, 60000);
