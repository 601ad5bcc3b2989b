// orva-host --ember against one peer's consumer:
//   node studio_provider.js PEER ORVA_HOST ROOT
// PEER is emberplus-connection or node-emberplus, ORVA_HOST the program, ROOT the
// repository (its config/ and panels/). Each case prints "ok" or "FAIL"; the run exits
// 0 only when all passed. Every wait is bounded; the host listens on 127.0.0.1 on a
// port the system chose.
'use strict';
const fs = require('fs');
const path = require('path');
const { eventually, Host, configWith, rawConnection, frames, cases, same } = require('./live_support');
const livePeers = require('./live_peers');

const [peerName, program, root] = process.argv.slice(2);
const peer = livePeers[peerName]();
const codec = require(`./${peerName}.js`);

const attributes = (text) => Object.fromEntries([...text.matchAll(/([\w-]+)="([^"]*)"/g)].map((m) => [m[1], m[2]]));
// The devices of a studio.xml, in order, with what the tree must show of each.
function studioDevices(xml) {
  return [...xml.matchAll(/<device ([^>]*?)(\/>|>([\s\S]*?)<\/device>)/g)].map((m) => {
    const device = attributes(m[1]);
    const body = m[3] || '';
    const all = (tag) => [...body.matchAll(new RegExp(`<${tag} ([^>]*)/>`, 'g'))].map((each) => attributes(each[1]));
    return { ...device, sources: all('source'), destinations: all('destination'), slots: all('slot'), follows: all('follow') };
  });
}

const hostArgs = (config) => ['--ember', '0', '--config', config, '--panels', path.join(root, 'panels')];
const { check, finish } = cases(peerName);
function expect(condition, what) {
  if (!condition) throw new Error(what);
}

// The provider's trace line `text`, exactly.
const traced = (text) => new RegExp(`^ember: ${text.replace(/[.*+?^${}()|[\]\\]/g, '\\$&')}$`);

// Records when a consumer's value at `path` changes.
function watch(consumer, at) {
  const changes = [];
  let last = consumer.value(at);
  const timer = setInterval(() => {
    const now = consumer.value(at);
    if (now !== last) changes.push({ value: now, time: Date.now() });
    last = now;
  }, 10);
  return { changes, stop: () => clearInterval(timer) };
}

async function main() {
  const xml = fs.readFileSync(path.join(root, 'config', 'studio.xml'), 'utf8');
  const devices = studioDevices(xml);
  const host = new Host(program, hostArgs(path.join(root, 'config')));
  const port = await host.emberPort();
  const first = await peer.consumer(port);
  let walked = [];
  const byPath = () => Object.fromEntries(walked.map((element) => [element.path, element]));

  await check('the tree walk matches config/studio.xml: signals as sets, labels, access, enumerations', async () => {
    walked = await first.walk();
    const tree = byPath();
    const asSet = (list) => [...new Set((list || []).map(Number))].sort((a, b) => a - b);
    same(walked.filter((e) => !e.path.includes('.')).map((e) => e.identifier), [...devices.map((d) => `${d.kind}${d.id}`), 'identity'], 'top-level nodes');
    devices.forEach((device, position) => {
      const n = position + 1;
      const under = (prefix) => walked.filter((e) => e.kind === 'parameter' && e.path.startsWith(`${prefix}.`) && e.path.split('.').length === prefix.split('.').length + 1);
      if (device.kind === 'router') {
        const matrix = tree[`${n}.1`];
        same(matrix.kind, 'matrix', 'router matrix');
        same(asSet(matrix.targets), asSet(device.destinations.map((d) => d.index)), 'targets');
        same(asSet(matrix.sources), asSet(device.sources.map((s) => s.number)), 'sources');
        same([matrix.targetCount, matrix.sourceCount], [device.destinations.length, device.sources.length], 'target and source counts');
        same(matrix.labels.map((l) => l.description), ['names'], 'labels');
        same(under(`${n}.2.1`).map((p) => [p.path, p.value, p.access]), device.destinations.map((d) => [`${n}.2.1.${d.index}`, d.name, 'read']), 'target labels');
        same(under(`${n}.2.2`).map((p) => [p.path, p.value, p.access]), device.sources.map((s) => [`${n}.2.2.${s.number}`, s.name, 'read']), 'source labels');
        same(matrix.connections.map(([t, s]) => [t, s[0]]), device.destinations.map((d) => [+d.index, +d.source]), 'connections');
      } else if (device.kind === 'gpi') {
        const inputs = new Set(device.follows.map((f) => +f.input));
        const points = under(String(n));
        same(points.length, +device.points, 'GPI points');
        for (const point of points) {
          const number = +point.path.split('.')[1];
          same([point.value, point.access], [false, inputs.has(number) ? 'read' : 'readWrite'], `point ${number}`);
        }
        for (const follow of device.follows) {
          same(tree[`${n}.${follow.input}`].description, `input ${follow.input}: follows output ${follow.output} after ${follow.delay} ms`, `input ${follow.input}`);
        }
      } else {
        const access = device['record-writes'] === 'yes' ? 'read' : 'readWrite';
        const slots = under(String(n)).map((p) => [p.path, p.value, p.access, p.enumeration]);
        same(slots, device.slots.map((s) => (s.values && device['record-writes'] !== 'yes'
          ? [`${n}.${s.index}`, Number(s.text), access, s.values.split('|').join('\n')]
          : [`${n}.${s.index}`, s.text, access, undefined])), `slots of ${device.id}`);
        for (const slot of device.slots.filter((s) => s.values)) {
          same(tree[`${n}.65536.${slot.index}`].value, slot.text, `the text of slot ${slot.index}`);
        }
      }
    });
    const identity = devices.length + 1;
    same(tree[`${identity}.1`].value, 'orva-host', 'the product');
    const undescribed = walked.filter((e) => e.kind === 'parameter' && !e.description).map((e) => e.path);
    same(undescribed, [], 'parameters without a description');
  });

  const routerNode = devices.findIndex((d) => d.kind === 'router') + 1;
  const gpiNode = devices.findIndex((d) => d.kind === 'gpi') + 1;
  const matrix = `${routerNode}.1`;

  await check('a matrix connection changes the route: the component\'s revertive, the consumer\'s new connection, a trace line', async () => {
    const from = host.lines.length;
    same(await first.route(matrix, 12, 3), [3], 'answered sources');
    await host.line(/host>comp revertive 201 12 state=3 text="CAM 3"/, from);
    await host.line(traced(`consumer 1 took ${matrix} target 12 "STUDIO OUT": source 10 "PGM" -> source 3 "CAM 3"`), from);
    same(first.source(matrix, 12), 3, 'the consumer\'s connection');
  });

  await check('a take of an unregistered destination is traced too', async () => {
    const from = host.lines.length;
    same(await first.route(matrix, 3, 9), [9], 'answered sources');
    await host.line(traced(`consumer 1 took ${matrix} target 3 "MV 3": source 3 "CAM 3" -> source 9 "GFX 2"`), from);
  });

  await check('a take of two sources is refused with the current state', async () => {
    const from = host.lines.length;
    same(await first.route(matrix, 12, [4, 5]), [3], 'answered sources');
    await host.line(traced(`consumer 1: take ${matrix} target 12 "STUDIO OUT" <- 4,5 refused (at most 1 source per target); stays source 3 "CAM 3"`), from);
    same(first.source(matrix, 12), 3, 'the consumer\'s connection');
  });

  await check('an operator press reaches a subscribed consumer; with a stuck input the 800 ms resend is visible', async () => {
    const output = watch(first, `${gpiNode}.14`);
    const from = host.lines.length;
    host.send('fault 40 stuck');
    host.send('press 20 Page_3');
    host.send('press 3 StC_FL_On');
    await eventually('the switch and its resend', () => output.changes.length >= 2, 4000);
    output.stop();
    same(output.changes.map((c) => c.value), [true, false], 'output 14 at the consumer');
    const gap = output.changes[1].time - output.changes[0].time;
    expect(gap >= 600 && gap <= 2000, `the resend came ${gap} ms after the switch, not about 800`);
    await host.line(/host>comp timer 4/, from);
    host.send('fault 40 none');
  });

  await check('a GPI setValue reaches the component', async () => {
    const from = host.lines.length;
    same(await first.setValue(`${gpiNode}.13`, true), true, 'answered value');
    await host.line(/host>comp revertive 301 13 state=1/, from);
    await eventually('input 39 following output 13', () => first.value(`${gpiNode}.39`) === true);
  });

  await check('a write to a read-only element is refused and the value stays', async () => {
    same(await first.setValue(`${routerNode}.2.1.12`, 'HACKED'), 'STUDIO OUT', 'a target label');
    same(await first.setValue(`${gpiNode}.40`, true), false, 'a GPI input');
    const from = host.lines.length;
    host.send('devices');
    await host.line(/destination 12 "STUDIO OUT"/, from);
  });

  let second;
  await check('two consumers at once see the same updates', async () => {
    second = await peer.consumer(port);
    await second.walk();
    host.send('route 11 5');
    await eventually('both consumers holding 11 <- 5', () => first.source(matrix, 11) === 5 && second.source(matrix, 11) === 5);
    same(await second.route(matrix, 1, 7), [7], 'the second consumer\'s route');
    await eventually('the first consumer holding 1 <- 7', () => first.source(matrix, 1) === 7);
  });

  await check('a consumer disconnects and another connects', async () => {
    const from = host.lines.length;
    await first.close();
    await host.line(/^ember: consumer 1 gone/, from);
    const again = await peer.consumer(port);
    await again.walk();
    same(again.source(matrix, 11), 5, 'the state after reconnecting');
    host.send('route 11 6');
    await eventually('the new and the remaining consumer holding 11 <- 6', () => again.source(matrix, 11) === 6 && second.source(matrix, 11) === 6);
    await again.close();
  });

  await check('a keep-alive request is answered at once', async () => {
    const raw = await rawConnection(port);
    raw.socket.write(Buffer.from('fe000e010194e4ff', 'hex'));
    await eventually('the keep-alive response', () => raw.bytes().length >= 9, 500);
    same(codec.read(raw.bytes()), ['keepAliveResponse'], 'what the peer reads');
    raw.close();
  });

  await check('a frame with a bad CRC is dropped with a diagnostic and the connection stays up', async () => {
    const raw = await rawConnection(port);
    const getRoot = Buffer.from('fe000e0001c001021f02600b6b09a00762 05a003020120b4ecff'.replace(/ /g, ''), 'hex');
    const broken = Buffer.from(getRoot);
    broken[broken.length - 2] ^= 0x01;
    const from = host.lines.length;
    raw.socket.write(broken);
    await host.line(/^ember: consumer \d+: bad CRC/, from);
    raw.socket.write(getRoot);
    await eventually('the answer to the good frame', () => frames(raw.bytes()).length >= 1);
    const answers = codec.read(raw.bytes());
    same(answers.length, 1, 'answers');
    raw.close();
  });

  await second.close();
  const code = await host.stop();
  await check('the host quits cleanly', async () => same(code, 0, 'exit status'));

  await check('a large matrix spans several packets', async () => {
    const destinations = [];
    const sources = [];
    for (let i = 1; i <= 400; i += 1) {
      destinations.push(`<destination index="${i}" name="DEST ${i}" source="${i}"/>`);
      sources.push(`<source number="${i}" name="SRC ${i}"/>`);
    }
    const config = configWith(root, `<studio><instances id="instances"/><devices id="devices">
      <device id="201" kind="router" name="Big"><sources id="sources">${sources.join('')}</sources>
      <destinations id="destinations">${destinations.join('')}</destinations></device></devices></studio>`);
    const big = new Host(program, hostArgs(config));
    try {
      const bigPort = await big.emberPort();
      const consumer = await peer.consumer(bigPort);
      const tree = await consumer.walk();
      const bigMatrix = tree.find((e) => e.path === '1.1');
      same([bigMatrix.targetCount, bigMatrix.connections.length], [400, 400], 'targets and connections');
      same(consumer.source('1.1', 400), 400, 'the last connection');
      await consumer.close();
      const counted = await rawListing(bigPort);
      expect(counted.length > 1 && counted[0] === 0x80 && counted[counted.length - 1] === 0x40,
        `the listing came in packets flagged ${counted.map((f) => f.toString(16))}`);
    } finally {
      await big.stop();
      fs.rmSync(config, { recursive: true, force: true });
    }
  });
}

// The flags of the frames that carry the listing of matrix 1.1, asked for with the
// peer's own encoder.
async function rawListing(port) {
  const raw = await rawConnection(port);
  raw.socket.write(codec.matrixListingRequest('1.1'));
  await eventually('the last packet of the listing', () => frames(raw.bytes()).some((f) => f.flags === 0x40), 3000);
  raw.close();
  return frames(raw.bytes()).filter((f) => f.command === 0).map((f) => f.flags);
}

finish(main, 100000);
