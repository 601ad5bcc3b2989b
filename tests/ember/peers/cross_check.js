// Cross-checks the codec against one npm Ember+ library:
//   node cross_check.js PEER TOOL [--show]
// PEER is emberplus-connection or node-emberplus (its adapter is PEER.js beside this
// file); TOOL is the ember_peer_vectors program. Two directions:
//   - the peer's encoder makes S101 byte vectors (the adapter's `made` rows), TOOL
//     decodes them and must describe each tree as the row expects;
//   - TOOL encodes its vectors; the peer's S101 codec and decoder must read each one
//     and the adapter's check for it must hold (REAL vectors: the value, or the value
//     the adapter lists the peer as misreading), except the vectors the adapter lists
//     the peer as refusing, which it must refuse.
// --show prints what the peer decoded from every vector of TOOL, for writing checks.
// Exits 0 only when every row passed; every wait is bounded.
'use strict';
const path = require('path');
const fs = require('fs');
const { spawnSync } = require('child_process');

const [peerName, tool, option] = process.argv.slice(2);
if (!peerName || !tool) {
  console.error('usage: node cross_check.js PEER TOOL [--show]');
  process.exit(2);
}
if (!fs.existsSync(path.join(__dirname, 'node_modules', peerName))) {
  console.error(`${peerName} is not installed: run scripts/install-peers.sh`);
  process.exit(1);
}
const peer = require(`./${peerName}.js`);
const { has, realOf, shown } = require('./peer_checks');

function runTool(mode, input) {
  const result = spawnSync(tool, [mode], { input, encoding: 'utf8', timeout: 20000, maxBuffer: 64 << 20 });
  if (result.error || result.status !== 0) {
    throw new Error(`${tool} ${mode} failed: ${result.error || result.stderr}`);
  }
  return result.stdout.trim().split('\n').map((line) => line.split('\t'));
}

let failures = 0;
function report(name, problem) {
  if (problem) {
    failures += 1;
    console.log(`FAIL ${name}: ${problem}`);
  } else {
    console.log(`ok   ${name}`);
  }
}

// The peer's encodings, read by the codec.
const made = peer.made();
const described = new Map(runTool('decode', made.map((row) => `${row.name}\t${row.bytes.toString('hex')}\n`).join('')));
for (const row of made) {
  const actual = described.get(row.name);
  report(`${peerName} -> codec: ${row.name}`, actual === row.expect ? null : `\n  got      ${actual}\n  expected ${row.expect}`);
}

// The codec's encodings, read by the peer.
const seen = new Set();
for (const [name, hex, text] of runTool('encode', '')) {
  seen.add(name);
  let problem = null;
  try {
    let messages;
    try {
      messages = peer.read(Buffer.from(hex, 'hex'));
    } catch (error) {
      if (!(name in peer.refuses)) throw error;
      report(`codec -> ${peerName}: ${name} (refused as expected: ${peer.refuses[name]})`, null);
      continue;
    }
    if (name in peer.refuses) throw new Error(`read a vector it is listed as refusing (${peer.refuses[name]})`);
    if (option === '--show') {
      console.log(name, shown(messages));
    }
    if (peer.checks[name]) {
      peer.checks[name](messages, text);
    } else if (name.startsWith('REAL ')) {
      const expected = name in peer.misreads ? peer.misreads[name] : realOf(text);
      has(peer.realValue(messages), expected, 'value');
    } else {
      throw new Error('no check for this vector');
    }
  } catch (error) {
    problem = error.message;
  }
  report(`codec -> ${peerName}: ${name}`, problem);
}
for (const name of [...Object.keys(peer.checks), ...Object.keys(peer.refuses), ...Object.keys(peer.misreads)]) {
  if (!seen.has(name)) report(`codec -> ${peerName}: ${name}`, 'the codec wrote no such vector');
}

console.log(`${peerName}: ${failures === 0 ? 'all rows passed' : `${failures} rows failed`}`);
process.exit(failures === 0 ? 0 : 1);
