// orva-host's Ember+ devices against one peer's provider that falls silent:
//   node studio_liveness.js PEER ORVA_HOST ROOT
// The provider runs in a process of its own (provider_process.js) so that it can be
// stopped with SIGSTOP, its TCP connection staying open, and let go on with SIGCONT.
// The router 201 is its consumer (matrix 1.1); the rest of the studio is simulated.
// Each case prints "ok" or "FAIL"; the run exits 0 only when all passed. Every wait is
// bounded; everything is on 127.0.0.1.
'use strict';
const { fork } = require('child_process');
const fs = require('fs');
const path = require('path');
const { within, Host, configWith, freePort, cases, same } = require('./live_support');

const [peerName, program, root] = process.argv.slice(2);
const { check, finish } = cases(peerName);

// The host's own deadlines (host/ember/ember_devices.h), as its lines name them.
const silenceMs = 3000;
const confirmMs = 2000;

function studioXml(port) {
  const studio = fs.readFileSync(path.join(root, 'config', 'studio.xml'), 'utf8');
  return studio.replace('<device id="201" kind="router"',
    `<device id="201" kind="router" ember-address="localhost" ember-port="${port}" ember-path="1.1"`);
}

// The provider's process: started, asked, stopped and continued.
async function startProvider(port) {
  const child = fork(path.join(__dirname, 'provider_process.js'), [peerName, String(port)], { stdio: 'inherit' });
  await within('the provider process listening', new Promise((resolve, reject) => {
    child.on('message', (message) => { if (message.listening) resolve(); });
    child.on('exit', (code) => reject(new Error(`the provider process ended with ${code}`)));
  }), 10000);
  let next = 1;
  const ask = (request) => within('the provider process answering', new Promise((resolve) => {
    const id = next++;
    const take = (message) => {
      if (message.id === id) { child.off('message', take); resolve(message.value); }
    };
    child.on('message', take);
    child.send({ id, ...request });
  }));
  return {
    routeOf: (target) => ask({ routeOf: target }),
    ignoreRoutes: (on) => ask({ ignoreRoutes: on }),
    signal: (name) => child.kill(name),
    stop: () => { child.kill('SIGCONT'); child.kill('SIGKILL'); },
  };
}

async function main() {
  const port = await freePort();
  const provider = await startProvider(port);
  const config = configWith(root, studioXml(port));
  const host = new Host(program, ['--config', config, '--panels', path.join(root, 'panels')]);
  try {
    await host.line(/host>comp revertive 201 12 state=10 text="PGM"/, 0, 8000);

    await check('an idle provider stays listed past the silence deadline: its keep-alives are answered', async () => {
      await new Promise((resolve) => setTimeout(resolve, silenceMs + 1500));
      const from = host.lines.length;
      host.send('devices');
      await host.line(/device 201 router .*, listed$/, from);
      same(host.has(/device 201 has gone away/), false, 'device 201 reported gone');
    });

    await check('a route the provider never confirms is reported once its deadline passes, the device staying listed', async () => {
      await provider.ignoreRoutes(true);
      const from = host.lines.length;
      host.send('route 12 6');
      const unconfirmed = await host.line(/^ *\d+\.\d{3} host: route 12 <- 6 on device 201 was not confirmed within (\d+) ms(.*)$/, from,
        confirmMs + 2000);
      same([Number(unconfirmed[1]), unconfirmed[2]], [confirmMs, ''], 'the deadline named, the route sent');
      await provider.ignoreRoutes(false);
      same(await provider.routeOf(12), 10, 'the provider\'s source for 12');
      const shown = host.lines.length;
      host.send('devices');
      await host.line(/device 201 router .*, listed$/, shown);
      same(host.has(/device 201 has gone away/, from), false, 'device 201 reported gone');
    });

    let stoppedAt = 0;
    await check('a stopped provider is noticed, and a route made meanwhile is reported not confirmed', async () => {
      const from = host.lines.length;
      provider.signal('SIGSTOP');
      stoppedAt = Date.now();
      host.send('route 12 4');
      const unconfirmed = await host.line(/^ *\d+\.\d{3} host: route 12 <- 4 on device 201 was not confirmed within (\d+) ms(.*)$/, from,
        confirmMs + 2000);
      same([Number(unconfirmed[1]), unconfirmed[2].includes('not sent')], [confirmMs, true], 'the deadline named, the route kept back');
      await host.line(new RegExp(`device 201 has gone away: no answer to a keep-alive within ${silenceMs} ms`), from,
        silenceMs + 4000);
      const noticedMs = Date.now() - stoppedAt;
      console.log(`     ${peerName}: the silent provider was noticed ${noticedMs} ms after SIGSTOP`);
      const toRefuse = host.lines.length;
      host.send('route 12 5');
      await host.line(/script: line \d+: route: device 201 has gone away/, toRefuse);
    });

    await check('the provider let go on carries out neither route, and its state is read afresh', async () => {
      const from = host.lines.length;
      provider.signal('SIGCONT');
      await host.line(/device 201 is back/, from, 15000);
      await host.line(/host>comp revertive 201 12 state=10 text="PGM"/, from, 3000);
      same(await provider.routeOf(12), 10, 'the provider\'s source for 12');
      const shown = host.lines.length;
      host.send('devices');
      await host.line(/^\s+destination 12 "STUDIO OUT" <- source 10 "PGM"$/, shown);
    });

    await check('routes reach the provider again', async () => {
      const from = host.lines.length;
      host.send('route 12 3');
      await host.line(/host>comp revertive 201 12 state=3 text="CAM 3"/, from);
      for (const end = Date.now() + 4000; (await provider.routeOf(12)) !== 3;) {
        if (Date.now() > end) throw new Error('the provider did not route 12 <- 3');
        await new Promise((resolve) => setTimeout(resolve, 20));
      }
    });
  } finally {
    const code = await host.stop();
    provider.stop();
    fs.rmSync(config, { recursive: true, force: true });
    await check('the host quits with status 1: the route while away failed', async () => same(code, 1, 'exit status'));
  }
}

finish(main, 100000);
