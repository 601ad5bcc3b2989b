// Ember+ fan-out, measured on live processes: provider CPU and the latency from a change
// to its arrival at the last consumer, for orva-host --ember beside each npm peer's
// provider doing the same work (one matrix connection changed, pushed to every consumer
// that listed the matrix):
//   node bench/ember/fanout.js ORVA_HOST ROOT [CHANGES] [ROUNDS] [--orva-host LABEL=PATH[:ROOT]]...
//        [--floor PATH]
// ORVA_HOST is the program, ROOT the repository (its config/, panels/ and the npm peers
// installed in tests/ember/peers by scripts/install-peers.sh). Each --orva-host adds
// another orva-host build to measure beside it (an older one, say), under LABEL, run
// with the config/ and panels/ of its own ROOT (by default ROOT). --floor adds
// ember_floor_provider (floor_provider.cpp), which does nothing but send each change
// once to each consumer: no provider can do less per change. For 1, 10 and 50
// consumers each provider is started afresh, the consumers (raw S101 connections on
// 127.0.0.1) list the matrix, and CHANGES (default 300) routes of target 12 are made
// one after another, each once the last one has reached every consumer. A round runs
// every provider once at each consumer count, the providers in an order that turns
// from round to round, so that what else the machine does falls on all of them alike;
// ROUNDS (default 3) rounds give the ranges. orva-host is told each route on its
// operator input; an npm provider (tests/ember/peers/provider_process.js) by a message
// to its process. Either way the change is stamped just before the harness writes it
// to the provider's pipe, and the provider answers nothing on that pipe.
// Provider CPU is the time its threads ran (/proc/PID/task/*/schedstat) over the
// changes, per change; p50 and p99 are of the change-to-last-consumer times. orva-host
// also carries each route to its component, which the npm providers do not have: its
// figure includes that work.
// Prints one table, ranges as min-max over the rounds ("all p99" of every round's
// changes together), then orva-host's (and the floor's) CPU and p99 over each other
// provider's, ratios of the two runs of each round. A measurement, not a test: it
// checks nothing and fails only when something cannot run.
'use strict';
const { spawn, fork } = require('child_process');
const fs = require('fs');
const net = require('net');
const path = require('path');
const v8 = require('v8');
const vm = require('vm');

const usage = 'usage: node bench/ember/fanout.js ORVA_HOST ROOT [CHANGES] [ROUNDS] [--orva-host LABEL=PATH[:ROOT]]... [--floor PATH]';
const positional = [];
const extraHosts = [];  // [label, program, root]
let floor = null;
for (let i = 2; i < process.argv.length; i += 1) {
  const argument = process.argv[i];
  if (argument === '--floor' && i + 1 < process.argv.length) {
    floor = path.resolve(process.argv[++i]);
  } else if (argument === '--orva-host') {
    const named = (process.argv[++i] || '').match(/^([^=]+)=([^:]+)(?::(.+))?$/);
    if (!named) {
      console.error(usage);
      process.exit(2);
    }
    extraHosts.push(named.slice(1));
  } else {
    positional.push(argument);
  }
}
const [program, rootArg, changesArg, roundsArg] = positional;
if (!program || !rootArg) {
  console.error(usage);
  process.exit(2);
}
const root = path.resolve(rootArg);
const changes = Number(changesArg || 300);
const rounds = Number(roundsArg || 3);
const consumerCounts = [1, 10, 50];
const peers = path.join(root, 'tests', 'ember', 'peers');
const { within, freePort } = require(path.join(peers, 'live_support'));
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

// A raw S101 connection to the provider, counting the complete EmBER messages (command 0,
// last or single packet) it receives and calling onMessage(count) after each. It reads
// into one buffer of its own and keeps nothing but the header bytes it looks at, so that
// the harness makes next to no garbage while it measures.
async function connect(port, onMessage) {
  let at = -1;  // the unescaped byte's offset in its frame; -1 outside a frame
  let escaped = false;
  let command = 0;
  let flags = 0;
  let count = 0;
  const take = (got, chunk) => {
    for (let i = 0; i < got; i += 1) {
      let byte = chunk[i];
      if (byte === 0xfe) { at = 0; escaped = false; continue; }
      if (at < 0) continue;
      if (byte === 0xff) {
        if (at > 4 && command === 0 && (flags & 0x40)) { count += 1; onMessage(count); }
        at = -1;
        continue;
      }
      if (byte === 0xfd) { escaped = true; continue; }
      if (escaped) byte ^= 0x20;
      escaped = false;
      if (at === 2) command = byte;
      if (at === 4) flags = byte;
      at += 1;
    }
  };
  const socket = net.connect({ port, host: '127.0.0.1', onread: { buffer: Buffer.alloc(16384), callback: take } });
  await within('connect', new Promise((resolve, reject) => { socket.once('connect', resolve); socket.once('error', reject); }));
  return socket;
}

// A full garbage collection of the harness, before each run of changes, so that its own
// collections fall outside them as far as they can.
v8.setFlagsFromString('--expose-gc');
const collectGarbage = vm.runInNewContext('gc');

// The router's node in studio.xml's device order: its matrix is <node>.1.
function orvaMatrixPath(hostRoot) {
  const xml = fs.readFileSync(path.join(hostRoot, 'config', 'studio.xml'), 'utf8');
  const kinds = [...xml.matchAll(/<device [^>]*kind="(\w+)"/g)].map((m) => m[1]);
  return `${kinds.indexOf('router') + 1}.1`;
}

// orva-host, or the floor (which takes no arguments, provides matrix 1.1 and speaks
// like it otherwise).
async function startOrva(hostProgram, hostRoot) {
  const args = hostRoot === null ? [] : ['--quiet', '--ember', '0', '--config', path.join(hostRoot, 'config'),
    '--panels', path.join(hostRoot, 'panels')];
  const child = spawn(hostProgram, args, { stdio: ['pipe', 'pipe', 'inherit'] });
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
    matrix: hostRoot === null ? '1.1' : orvaMatrixPath(hostRoot),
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
  return {
    port,
    pid: child.pid,
    matrix: '1.1',
    // Unanswered, as orva-host (--quiet) prints nothing for a route: the harness reads
    // nothing but the consumers meanwhile.
    route: (target, source) => child.send({ setRoute: [target, source] }),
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
    let waiting = null;  // {target, arrived (consumers that have it), resolve}
    for (let i = 0; i < count; i += 1) {
      counts.push(0);
      const socket = await connect(provider.port, (seen) => {
        counts[i] = seen;
        if (waiting && seen === waiting.target && ++waiting.arrived === count) {
          const done = waiting;
          waiting = null;
          done.resolve(process.hrtime.bigint());
        }
      });
      connections.push(socket);
      socket.write(codec.matrixListingRequest(provider.matrix));
    }
    // Resolves at the time the last consumer has `target` messages.
    const allReach = (target) => new Promise((resolve) => {
      const arrived = counts.filter((each) => each >= target).length;
      if (arrived === count) resolve(process.hrtime.bigint());
      else waiting = { target, arrived, resolve };
    });
    await within('every listing', allReach(1), 10000);
    await new Promise((resolve) => setTimeout(resolve, 300));  // any second packet of a listing
    const latencies = [];
    collectGarbage();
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
    return { cpu, latencies, p50: percentile(latencies, 50), p99: percentile(latencies, 99) };
  } finally {
    for (const socket of connections) socket.destroy();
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
    ['orva-host', () => startOrva(program, root)],
    ...extraHosts.map(([label, hostProgram, hostRoot]) => [label, () => startOrva(path.resolve(hostProgram), path.resolve(hostRoot || root))]),
    ['emberplus-connection', () => startPeer('emberplus-connection')],
    ['node-emberplus', () => startPeer('node-emberplus')],
    ...(floor ? [['floor', () => startOrva(floor, null)]] : []),
  ];
  const results = new Map(providers.map(([name]) => [name, new Map(consumerCounts.map((count) => [count, []]))]));
  for (let r = 0; r < rounds; r += 1) {
    for (const count of consumerCounts) {
      for (let k = 0; k < providers.length; k += 1) {
        const [name, start] = providers[(r + k) % providers.length];
        results.get(name).get(count).push(await round(start, count));
      }
    }
  }
  const width = Math.max(22, ...providers.map(([name]) => name.length + 2));
  console.log(`${changes} changes per round, ${rounds} rounds; ranges are min-max over the rounds, all p99 of every round's changes together`);
  console.log(`${'provider'.padEnd(width)}consumers  CPU ms/change     p50 ms     p99 ms  all p99`);
  for (const [name] of providers) {
    for (const count of consumerCounts) {
      const each = results.get(name).get(count);
      const all = each.flatMap((x) => x.latencies).sort((a, b) => a - b);
      console.log(`${name.padEnd(width)}${String(count).padStart(9)}  ${range(each.map((x) => x.cpu), 3).padStart(13)}  ${range(each.map((x) => x.p50), 2).padStart(9)}  ${range(each.map((x) => x.p99), 2).padStart(9)}  ${percentile(all, 99).toFixed(2).padStart(7)}`);
    }
  }
  // The first orva-host (and the floor) over each other provider, round by round (the
  // two ran one after the other): the median ratio and its range.
  const median = (values) => {
    const sorted = [...values].sort((a, b) => a - b);
    return sorted[Math.floor((sorted.length - 1) / 2)];
  };
  const ratios = (values) => `${median(values).toFixed(2)} (${range(values, 2)})`;
  for (const subject of ['orva-host', ...(floor ? ['floor'] : [])]) {
    console.log(`\n${subject} over the other, per round: median (min-max)`);
    console.log(`${'other'.padEnd(width)}consumers  CPU                 p99`);
    for (const [name] of providers.filter(([each]) => each !== subject)) {
      for (const count of consumerCounts) {
        const ours = results.get(subject).get(count);
        const theirs = results.get(name).get(count);
        const cpu = ratios(ours.map((x, r) => x.cpu / theirs[r].cpu));
        const p99 = ratios(ours.map((x, r) => x.p99 / theirs[r].p99));
        console.log(`${name.padEnd(width)}${String(count).padStart(9)}  ${cpu.padEnd(18)}  ${p99}`);
      }
    }
  }
}

main().then(() => process.exit(0), (error) => {
  console.error(`fanout: ${error.stack || error}`);
  process.exit(1);
});
