// orva-host's Ember+ devices against one peer's provider:
//   node studio_consumer.js PEER ORVA_HOST ROOT
// The studio's router, TX state driver and GPI device are consumers of the peer's
// provider (live_peers.js: matrix 1.1, strings 2, booleans 3); the UMD driver stays
// simulated. Each case prints "ok" or "FAIL"; the run exits 0 only when all passed.
// Every wait is bounded; everything is on 127.0.0.1.
'use strict';
const fs = require('fs');
const path = require('path');
const { eventually, Host, configWith, freePort, cases, same } = require('./live_support');
const livePeers = require('./live_peers');

const [peerName, program, root] = process.argv.slice(2);
const peer = livePeers[peerName]();

const { check, finish } = cases(peerName);

// Both peers' providers answer a write to a read-only point with the value that stays.
const readOnlyRefusal = 'was refused by the provider: point 39 is read-only; it stays 0';
// Both answer a take of a locked target with the source that stays and the disposition locked.
const lockedRefusal = 'was refused by the provider: destination 12 is locked; it stays source 2 "CAM 2"';

// The studio with its devices at the provider's paths (by default the right ones).
function studioXml(port, { info = '2', router = '1.1', gpi = '3' } = {}) {
  const studio = fs.readFileSync(path.join(root, 'config', 'studio.xml'), 'utf8');
  const at = (pathText) => `ember-address="127.0.0.1" ember-port="${port}" ember-path="${pathText}"`;
  return studio
    .replace('<device id="101" kind="info"', `<device id="101" kind="info" ${at(info)}`)
    .replace('<device id="201" kind="router"', `<device id="201" kind="router" ${at(router)}`)
    .replace('<device id="301" kind="gpi"', `<device id="301" kind="gpi" ${at(gpi)}`);
}

async function main() {
  const port = await freePort();
  let provider = await peer.provider(port);
  const config = configWith(root, studioXml(port));
  const host = new Host(program, ['--config', config, '--panels', path.join(root, 'panels')]);
  try {
    await check('each device says it connected; the start-up polls are answered from the provider\'s state', async () => {
      const paths = { 101: '2', 201: '1.1', 301: '3' };
      for (const device of [101, 201, 301]) {
        const connected = await host.line(new RegExp(`^ *\\d+\\.\\d{3} host: device ${device} connected to its Ember\\+ provider at 127\\.0\\.0\\.1:${port}$`));
        const listed = await host.line(new RegExp(`^ *\\d+\\.\\d{3} host: device ${device} listed: its Ember\\+ provider answered the listing of ${paths[device]}$`));
        same(connected.at < listed.at, true, `device ${device} connected before it listed`);
      }
      await host.line(/host>comp revertive 201 12 state=10 text="PGM"/);
      await host.line(/host>comp revertive 301 40 state=0 text=""/);
      await host.line(/host>comp revertive 101 1 state=0 text="0"/);
    });

    await check('an operator route reaches the provider\'s matrix, and its answer is the revertive', async () => {
      const from = host.lines.length;
      host.send('route 12 3');
      await eventually('the provider routing 12 <- 3', () => provider.routeOf(12) === 3);
      await host.line(/host>comp revertive 201 12 state=3 text="CAM 3"/, from);
    });

    await check('a panel press switches the provider\'s boolean', async () => {
      host.send('press 20 Page_3');
      const from = host.lines.length;
      host.send('press 3 StC_HL_On');
      await host.line(/comp>host GS 301 13 1 1/, from);
      await eventually('the provider\'s point 13 on', () => provider.boolean('3.13') === true);
      await host.line(/host>comp revertive 301 13 state=1/, from);
    });

    await check('the provider\'s own changes come back as revertives', async () => {
      const from = host.lines.length;
      provider.setRoute(12, 5);
      await host.line(/host>comp revertive 201 12 state=5 text="CAM 5"/, from);
      provider.setBoolean('3.39', true);
      await host.line(/host>comp revertive 301 39 state=1/, from);
    });

    await check('devices shows each Ember+ device as a simulated one, with its connection', async () => {
      const from = host.lines.length;
      host.send('devices');
      await host.line(/^device 201 router "Studio C Vision Router" registered 12, over Ember\+ 127\.0\.0\.1:\d+ 1\.1, listed$/, from);
      await host.line(/^  destination 12 "STUDIO OUT" <- source 5 "CAM 5"$/, from);
      await host.line(/^  slot 1 "0"$/, from);
      await host.line(/^  points 1-48, on: 13,39$/, from);
    });

    await check('the provider going away is announced, a command meanwhile reported, and its return read again', async () => {
      let from = host.lines.length;
      await provider.stop();
      await host.line(/device 201 has gone away: .*retrying/, from);
      from = host.lines.length;
      host.send('route 12 4');
      await host.line(/script: line \d+: route: device 201 has gone away/, from);
      from = host.lines.length;
      provider = await peer.provider(port);
      await host.line(/^ *\d+\.\d{3} host: device 201 is back after \d+ s$/, from, 15000);
      await host.line(/host>comp revertive 201 12 state=10 text="PGM"/, from, 3000);
      await host.line(/device 301 is back/, from, 3000);
      host.send('route 12 2');
      await eventually('the provider routing 12 <- 2', () => provider.routeOf(12) === 2);
    });

    await check('a write to a read-only point is told to the operator, naming the command and the reason, and fails the run', async () => {
      const readOnly = new Host(program, ['--config', config, '--panels', path.join(root, 'panels')]);
      try {
        await readOnly.line(/host>comp revertive 301 40 state=0 text=""/);
        const from = readOnly.lines.length;
        readOnly.send('gpi 39 1');
        const told = await readOnly.line(/^ *\d+\.\d{3} host: gpi 39 1 on device 301 (.*)$/, from, 4000);
        same(told[1], readOnlyRefusal, 'the refusal');
        same(provider.boolean('3.39'), false, 'the provider\'s point 39');
      } finally {
        same(await readOnly.stop(), 1, 'exit status');
      }
    });

    await check('a take of a target the provider holds locked is told to the operator, naming the command and the reason, and fails the run', async () => {
      const locking = new Host(program, ['--config', config, '--panels', path.join(root, 'panels')]);
      try {
        await locking.line(/host>comp revertive 201 12 state=2 text="CAM 2"/);
        provider.lockTarget(12, true);
        let from = locking.lines.length;
        locking.send('route 12 4');
        const told = await locking.line(/^ *\d+\.\d{3} host: route 12 <- 4 on device 201 (.*)$/, from, 4000);
        same(told[1], lockedRefusal, 'the refusal');
        same(provider.routeOf(12), 2, 'the provider\'s route of 12');
        // Unlocked, the same take goes through: the lock was what refused it.
        provider.lockTarget(12, false);
        from = locking.lines.length;
        locking.send('route 12 4');
        await eventually('the provider routing 12 <- 4', () => provider.routeOf(12) === 4);
        await locking.line(/host>comp revertive 201 12 state=4 text="CAM 4"/, from);
        same(locking.has(/was refused/, from), false, 'no refusal once unlocked');
      } finally {
        provider.lockTarget(12, false);
        same(await locking.stop(), 1, 'exit status');
      }
    });

    await check('elements of the wrong kind are refused at connect, with the path, the kind found and the kind needed', async () => {
      const wrongConfig = configWith(root, studioXml(port, { info: '3', router: '2', gpi: '2' }));
      const wrong = new Host(program, ['--config', wrongConfig, '--panels', path.join(root, 'panels')]);
      try {
        await wrong.line(/device 201 has gone away: ember-path 2 (is a node|holds 2\.1, a parameter); a router needs a matrix/);
        await wrong.line(/device 101 has gone away: ember-path 3 holds 3\.1, a boolean parameter; an information driver needs strings/);
        await wrong.line(/device 301 has gone away: ember-path 2 holds 2\.1, a string parameter; a GPI device needs booleans/);
      } finally {
        await wrong.stop();
        fs.rmSync(wrongConfig, { recursive: true, force: true });
      }
    });
  } finally {
    const code = await host.stop();
    await check('the host quits with status 1: the route while away failed', async () => same(code, 1, 'exit status'));
    await provider.stop();
    fs.rmSync(config, { recursive: true, force: true });
  }
}

finish(main, 100000);
