// Online flags down a chain of hosts: orva-host A provides the studio; host B's router,
// TX state driver and GPI device are consumers of A (config/ember-consumer), and B
// provides its own studio in turn; the peer's consumer walks B. When A is stopped, B's
// nodes of those three devices say isOnline=false to the peer (its simulated UMD driver
// stays online); when A is back on the same port, they say true again.
//   node online_chain.js PEER ORVA_HOST ROOT
// Every wait is bounded; everything is on 127.0.0.1.
'use strict';
const fs = require('fs');
const path = require('path');
const { eventually, Host, configWith, cases, same } = require('./live_support');
const livePeers = require('./live_peers');

const [peerName, program, root] = process.argv.slice(2);
const peer = livePeers[peerName]();
const { check, finish } = cases(peerName);

async function main() {
  const panels = ['--panels', path.join(root, 'panels')];
  const providing = (port) => new Host(program, ['--ember', String(port), '--config', path.join(root, 'config'), ...panels]);
  let first = providing(0);
  const firstPort = await first.emberPort();
  const consumerXml = fs.readFileSync(path.join(root, 'config', 'ember-consumer', 'studio.xml'), 'utf8')
    .replaceAll('ember-port="9000"', `ember-port="${firstPort}"`);
  const config = configWith(root, consumerXml);
  const second = new Host(program, ['--ember', '0', '--config', config, ...panels]);
  let consumer;
  try {
    await second.line(/host>comp revertive 201 12 state=10 text="PGM"/);
    consumer = await peer.consumer(await second.emberPort());
    await consumer.walk();
    // B's nodes: 1 info101 and 3 router201 and 4 gpi301 over Ember+, 2 the UMD driver.
    const flags = () => ['1', '2', '3', '4'].map((at) => consumer.online(at));
    // Waits for the flags; on a timeout, says what they are.
    const flagsBecome = (expected, ms) => eventually(`isOnline of nodes 1-4 ${JSON.stringify(expected)}`,
      () => JSON.stringify(flags()) === JSON.stringify(expected), ms)
      .catch(() => same(flags(), expected, 'isOnline of nodes 1-4'));

    await check('every node is online while the chain is whole', async () => same(flags(), [true, true, true, true], 'isOnline of nodes 1-4'));

    await check('the first host stopped: the nodes of its devices go offline at the peer', async () => {
      await first.stop();
      await flagsBecome([false, true, false, false], 8000);
    });

    await check('the first host back on its port: the nodes are online again', async () => {
      first = providing(firstPort);
      await first.emberPort();
      await flagsBecome([true, true, true, true], 15000);
    });
  } finally {
    if (consumer) await consumer.close();
    await second.stop();
    await first.stop();
    fs.rmSync(config, { recursive: true, force: true });
  }
}

finish(main, 60000);
