// Ember+ fan-out, measured on live processes: provider CPU and the latency from a change
// to its arrival at the last consumer, for orva-host --ember beside each npm peer's
// provider doing the same work (one matrix connection changed, pushed to every consumer
// that listed the matrix):
//   node bench/ember/fanout.js ORVA_HOST ROOT [CHANGES] [ROUNDS]
// ORVA_HOST is the program, ROOT the repository (its config/, panels/ and the npm peers
// installed in tests/ember/peers by scripts/install-peers.sh). For 1, 10 and 50 consumers
// each provider is started afresh, the consumers (raw S101 connections on 127.0.0.1)
// list the matrix, and CHANGES (default 300) routes of target 12 are made one after
// another, each once the last one has reached every consumer; ROUNDS (default 3) runs of
// that give the ranges. orva-host is told each route on its operator input; an npm
// provider (tests/ember/peers/provider_process.js) by a message to its process.
// Provider CPU is the time its threads ran (/proc/PID/task/*/schedstat) over the
// changes, per change; the p99 is
// of the change-to-last-consumer times. orva-host also carries each route to its
// component, which the npm providers do not have: its figure includes that work.
// Prints one table, ranges as min-max over the rounds. A measurement, not a test: it
// checks nothing and fails only when something cannot run.
'use strict';
const { spawn, fork } = require('child_process');
const fs = require('fs');
const path = require('path');

const [program, rootArg, changesArg, roundsArg] = process.argv.slice(2);
if (!program || !rootArg) {
  console.error('usage: node bench/ember/fanout.js ORVA_HOST ROOT [CHANGES] [ROUNDS]');
  process.exit(2);
}
const root = path.resolve(rootArg);
const changes = Number(changesArg || 300);
const rounds = Number(roundsArg || 3);
const consumerCounts = [1, 10, 50];
const peers = path.join(root, 'tests', 'ember', 'peers');
const { within, freePort, rawConnection } = require(path.join(peers, 'live_support'));
const codec = require(path.join(peers, 'emberplus-connection.js'));
// CPU time of a process, all its threads, in ms (the scheduler's nanoseconds on Linux).
function cpuMs(pid) {
  let ns = 0;
  for (const task of fs.readdirSync(`/proc/${pid}/task`)) {
    try {
      ns += Number(fs.readFileSync(`/proc/${pid}/task/${task}/schedstat`, 'utf8').split(' ')[0]);
    } catch (error) {
      // a thread that ended meanwhile
    }
  }
  return ns / 1e6;
}

// Counts the complete EmBER messages (command 0, last or single packet) a socket receives,
// calling onMessage(count) after each.
function countMessages(socket, onMessage) {
  let frame = null;
  let escaped = false;
  let count = 0;
  socket.on('data', (chunk) => {
    for (const byte of chunk) {
      if (byte === 0xfe) { frame = []; escaped = false; continue; }
      if (frame === null) continue;
      if (byte === 0xff) {
        if (frame.length > 4 && frame[2] === 0 && (frame[4] & 0x40)) { count += 1; onMessage(count); }
        frame = null;
        continue;
      }
      if (byte === 0xfd) { escaped = true; continue; }
      frame.push(escaped ? byte ^ 0x20 : byte);
      escaped = false;
    }
  });
}

// The router's node in studio.xml's device order: its matrix is <node>.1.
function orvaMatrixPath() {
  const xml = fs.readFileSync(path.join(root, 'config', 'studio.xml'), 'utf8');
  const kinds = [...xml.matchAll(/<device [^>]*kind="(\w+)"/g)].map((m) => m[1]);
  return `${kinds.indexOf('router') + 1}.1`;
}

async function startOrva() {
  const child = spawn(program, ['--quiet', '--ember', '0', '--config', path.join(root, 'config'),
    '--panels', path.join(root, 'panels')], { stdio: ['pipe', 'pipe', 'inherit'] });
  let text = '';
  const port = await within('orva-host providing', new Promise((resolve, reject) => {
    child.stdout.on('data', (chunk) => {
      text += chunk.toString();
      const found = text.match(/ember: providing the studio at 127\.0\.0\.1:(\d+)/);
      if (found) resolve(Number(found[1]));
    });
    child.on('exit', (code) => reject(new Error(`orva-host ended with ${code}`)));
  }), 10000);
  child.stdout.on('data', () => {});
  return {
    port,
    pid: child.pid,
    matrix: orvaMatrixPath(),
    route: (target, source) => child.stdin.write(`route ${target} ${source}\n`),
    stop: () => new Promise((resolve) => { child.on('exit', resolve); child.stdin.end('quit\n'); }),
  };
}

async function startPeer(peerName) {
  const port = await freePort();
  const child = fork(path.join(peers, 'provider_process.js'), [peerName, String(port)], { stdio: 'inherit' });
  await within(`the ${peerName} provider listening`, new Promise((resolve, reject) => {
    child.on('message', (message) => { if (message.listening) resolve(); });
    child.on('exit', (code) => reject(new Error(`the provider process ended with ${code}`)));
  }), 10000);
  let next = 1;
  return {
    port,
    pid: child.pid,
    matrix: '1.1',
    route: (target, source) => child.send({ id: next++, setRoute: [target, source] }),
    stop: () => new Promise((resolve) => { child.on('exit', resolve); child.kill('SIGTERM'); }),
  };
}

function percentile(sorted, p) {
  return sorted[Math.min(sorted.length - 1, Math.ceil((p / 100) * sorted.length) - 1)];
}

// One round: the provider started, `count` consumers listing its matrix, the changes made.
async function round(start, count) {
  const provider = await start();
  const connections = [];
  try {
    const counts = [];
    let waiting = null;
    for (let i = 0; i < count; i += 1) {
      const raw = await rawConnection(provider.port);
      connections.push(raw);
      counts.push(0);
      countMessages(raw.socket, (seen) => {
        counts[i] = seen;
        if (waiting && counts.every((each) => each >= waiting.target)) {
          const done = waiting;
          waiting = null;
          done.resolve(process.hrtime.bigint());
        }
      });
      raw.socket.write(codec.matrixListingRequest(provider.matrix));
    }
    const allReach = (target) => new Promise((resolve) => {
      waiting = { target, resolve };
      if (counts.every((each) => each >= target)) { waiting = null; resolve(process.hrtime.bigint()); }
    });
    await within('every listing', allReach(1), 10000);
    await new Promise((resolve) => setTimeout(resolve, 300));  // any second packet of a listing
    const latencies = [];
    const cpuBefore = cpuMs(provider.pid);
    for (let change = 0; change < changes; change += 1) {
      const base = Math.min(...counts);
      const started = process.hrtime.bigint();
      provider.route(12, 1 + (change % 8));
      const reached = await within(`change ${change} reaching every consumer`, allReach(base + 1), 5000);
      latencies.push(Number(reached - started) / 1e6);
    }
    const cpu = (cpuMs(provider.pid) - cpuBefore) / changes;
    latencies.sort((a, b) => a - b);
    return { cpu, p99: percentile(latencies, 99) };
  } finally {
    for (const raw of connections) raw.close();
    await provider.stop();
  }
}

const range = (values, digits) => {
  const low = Math.min(...values).toFixed(digits);
  const high = Math.max(...values).toFixed(digits);
  return low === high ? low : `${low}-${high}`;
};

async function main() {
  const providers = [
    ['orva-host', startOrva],
    ['emberplus-connection', () => startPeer('emberplus-connection')],
    ['node-emberplus', () => startPeer('node-emberplus')],
  ];
  console.log(`${changes} changes per round, ${rounds} rounds; ranges are min-max over the rounds`);
  console.log('provider              consumers  CPU ms/change  p99 ms (change to last consumer)');
  for (const [name, start] of providers) {
    for (const count of consumerCounts) {
      const results = [];
      for (let r = 0; r < rounds; r += 1) results.push(await round(start, count));
      console.log(`${name.padEnd(22)}${String(count).padStart(9)}  ${range(results.map((x) => x.cpu), 3).padStart(13)}  ${range(results.map((x) => x.p99), 2).padStart(8)}`);
    }
  }
}

main().then(() => process.exit(0), (error) => {
  console.error(`fanout: ${error.stack || error}`);
  process.exit(1);
});
