// orva-host --ember with a consumer that stops reading while the studio changes:
//   node studio_slow_consumer.js ORVA_HOST ROOT [--memory-unbounded]
// A raw consumer lists the router's matrix (so every route is sent to it), then reads
// no more. The operator makes 400000 routes. The consumer must be dropped with one
// diagnostic once its send limit is reached, the host's memory must stay bounded, and
// another consumer must be served meanwhile. Consumers beyond the limit are refused. Prints each case "ok" or "FAIL" and the
// host's memory; exits 0 only when all passed. Everything is on 127.0.0.1.
'use strict';
const fs = require('fs');
const path = require('path');
const { eventually, within, Host, rawConnection, frames, cases, same } = require('./live_support');
const codec = require('./emberplus-connection.js');

const [program, root, ...flags] = process.argv.slice(2);
// A sanitizer's allocator holds freed memory back: there the memory is shown, not bounded.
const bounded = !flags.includes('--memory-unbounded');
const { check, finish } = cases('slow consumer');

const changes = 400000;
// net/limits.h: what may wait to be sent on one connection, connections at once.
const sendLimit = 1024 * 1024;
const maxConsumers = 64;
// The host's growth allowed over the changes: the limit and room for the allocator,
// far below what an unbounded queue grows by (about 16 MB over these changes).
const allowedGrowth = 4 * sendLimit;

// VmRSS and VmHWM (the peak) of a process, in bytes.
function memory(pid) {
  const status = fs.readFileSync(`/proc/${pid}/status`, 'utf8');
  const kib = (field) => Number(status.match(new RegExp(`^${field}:\\s+(\\d+) kB`, 'm'))[1]) * 1024;
  return { rss: kib('VmRSS'), peak: kib('VmHWM') };
}

async function routes(host, count) {
  const chunk = 10000;
  for (let sent = 0; sent < count; sent += chunk) {
    const lines = [];
    for (let i = sent; i < Math.min(count, sent + chunk); i += 1) lines.push(`route 11 ${i % 2 === 0 ? 5 : 6}\n`);
    if (!host.process.stdin.write(lines.join(''))) {
      await new Promise((resolve) => host.process.stdin.once('drain', resolve));
    }
  }
}

// The path of the router's matrix: the tree numbers the devices of studio.xml in order.
function routerMatrix() {
  const xml = fs.readFileSync(path.join(root, 'config', 'studio.xml'), 'utf8');
  const kinds = [...xml.matchAll(/<device [^>]*kind="(\w+)"/g)].map((m) => m[1]);
  return `${kinds.indexOf('router') + 1}.1`;
}

async function main() {
  const matrix = routerMatrix();
  const host = new Host(program, ['--quiet', '--ember', '0', '--config', path.join(root, 'config'),
    '--panels', path.join(root, 'panels')]);
  try {
    const port = await host.emberPort();
    const slow = await rawConnection(port);
    slow.socket.write(codec.matrixListingRequest(matrix));
    await eventually(`the listing of matrix ${matrix}`, () => frames(slow.bytes()).some((f) => f.flags === 0x40 || f.flags === 0xc0));
    slow.socket.pause();
    // Let the start-up settle before the baseline.
    await new Promise((resolve) => setTimeout(resolve, 300));
    const before = memory(host.process.pid);

    await check(`a consumer that stops reading is dropped once, with the host's memory bounded over ${changes} changes`, async () => {
      const from = host.lines.length;
      await routes(host, changes);
      host.send('devices');
      await host.line(/destination 11 .*/, from, 120000);
      const after = memory(host.process.pid);
      console.log(`     slow consumer: host memory ${(before.rss / 1048576).toFixed(1)} MiB before, ` +
        `peak ${(after.peak / 1048576).toFixed(1)} MiB, ${(after.rss / 1048576).toFixed(1)} MiB after ${changes} changes`);
      const dropped = host.lines.slice(from).filter((line) => /^ember: consumer 1 gone/.test(line));
      same(dropped, [`ember: consumer 1 gone: stopped reading: over ${sendLimit} bytes wait to be sent`], 'the diagnostics');
      if (bounded && after.peak - before.rss > allowedGrowth) {
        throw new Error(`the host grew by ${after.peak - before.rss} bytes, more than ${allowedGrowth}`);
      }
    });

    await check('another consumer is served after the drop', async () => {
      const other = await rawConnection(port);
      other.socket.write(codec.matrixListingRequest(matrix));
      await eventually('the listing for the other consumer', () => frames(other.bytes()).some((f) => f.flags === 0x40 || f.flags === 0xc0));
      const from = host.lines.length;
      other.close();
      await host.line(/^ember: consumer 2 gone/, from);
    });
    slow.close();

    await check(`consumers beyond ${maxConsumers} are refused with a diagnostic, the others kept`, async () => {
      const from = host.lines.length;
      const kept = [];
      for (let i = 0; i < maxConsumers; i += 1) kept.push(await rawConnection(port));
      await host.line(new RegExp(`^ember: consumer \\d+ \\(127\\.0\\.0\\.1:${kept[maxConsumers - 1].socket.localPort}\\) connected$`), from);
      const refused = await rawConnection(port);
      const ended = new Promise((resolve) => refused.socket.on('close', resolve));
      await host.line(new RegExp(`^ember: refused consumer 127\\.0\\.0\\.1:${refused.socket.localPort}: ${maxConsumers} are connected$`), from);
      await within('the refused connection closing', ended);
      kept[0].socket.write(codec.matrixListingRequest(matrix));
      await eventually('an answer to a kept consumer', () => frames(kept[0].bytes()).length > 0);
      kept.forEach((each) => each.close());
    });
  } finally {
    const code = await host.stop();
    await check('the host quits cleanly', async () => same(code, 0, 'exit status'));
  }
}

finish(main, 110000);
