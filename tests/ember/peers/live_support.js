// What the tests against live peers share: an orva-host run on a pipe, bounded waits,
// and each peer's consumer and provider behind one shape, so that every case runs the
// same against both peers. Everything listens on 127.0.0.1, on ports the system chose.
'use strict';
const { spawn } = require('child_process');
const fs = require('fs');
const net = require('net');
const os = require('os');
const path = require('path');

// Resolves once check() gives a true value (that value), checking every 20 ms; rejects
// naming `what` after `ms`.
async function eventually(what, check, ms = 4000) {
  const end = Date.now() + ms;
  for (;;) {
    let value;
    try {
      value = check();
    } catch (error) {
      value = undefined;
    }
    if (value) return value;
    if (Date.now() > end) throw new Error(`timed out after ${ms} ms waiting for ${what}`);
    await new Promise((resolve) => setTimeout(resolve, 20));
  }
}

function within(what, promise, ms = 4000) {
  let timer;
  return Promise.race([
    promise,
    new Promise((_, reject) => { timer = setTimeout(() => reject(new Error(`timed out after ${ms} ms: ${what}`)), ms); }),
  ]).finally(() => clearTimeout(timer));
}

// orva-host with its operator input on a pipe; every line it prints is kept, with the
// time it came (Date.now(), in `times`).
class Host {
  constructor(program, args) {
    this.lines = [];
    this.times = [];
    this.process = spawn(program, args, { stdio: ['pipe', 'pipe', 'pipe'] });
    let partial = '';
    const take = (chunk) => {
      partial += chunk.toString();
      const complete = partial.split('\n');
      partial = complete.pop();
      this.lines.push(...complete);
      this.times.push(...complete.map(() => Date.now()));
    };
    this.process.stdout.on('data', take);
    this.process.stderr.on('data', take);
    this.exited = new Promise((resolve) => this.process.on('exit', (code) => resolve(code)));
  }
  send(line) { this.process.stdin.write(`${line}\n`); }
  // The first line from `from` on that matches; its match.
  async line(pattern, from = 0, ms = 4000) {
    return eventually(`a line matching ${pattern}`, () => {
      for (let i = from; i < this.lines.length; i += 1) {
        const match = this.lines[i].match(pattern);
        if (match) return Object.assign(match, { at: i });
      }
      return null;
    }, ms);
  }
  has(pattern, from = 0) { return this.lines.slice(from).some((line) => pattern.test(line)); }
  async emberPort() { return Number((await this.line(/^ember: providing the studio at 127\.0\.0\.1:(\d+)$/))[1]); }
  async stop() {
    if (this.process.exitCode === null) {
      this.send('quit');
      const code = await within('orva-host quitting', this.exited, 5000).catch(() => { this.process.kill('SIGKILL'); return null; });
      return code;
    }
    return this.process.exitCode;
  }
}

// A configuration folder: the files of the checked-in one, with studio.xml replaced.
function configWith(root, studioXml) {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'orva-ember-'));
  try {
    for (const file of fs.readdirSync(path.join(root, 'config'), { withFileTypes: true })) {
      if (file.isFile()) fs.copyFileSync(path.join(root, 'config', file.name), path.join(folder, file.name));
    }
    fs.writeFileSync(path.join(folder, 'studio.xml'), studioXml);
  } catch (error) {
    fs.rmSync(folder, { recursive: true, force: true });
    throw error;
  }
  return folder;
}

// A port nothing listens on now (for a provider that comes and goes).
function freePort() {
  return new Promise((resolve, reject) => {
    const server = net.createServer();
    server.on('error', reject);
    server.listen(0, '127.0.0.1', () => {
      const { port } = server.address();
      server.close(() => resolve(port));
    });
  });
}

// A raw TCP connection that keeps every byte it receives.
async function rawConnection(port) {
  const socket = net.connect(port, '127.0.0.1');
  await within('raw connect', new Promise((resolve, reject) => { socket.on('connect', resolve); socket.on('error', reject); }));
  const received = [];
  socket.on('data', (chunk) => received.push(chunk));
  return { socket, bytes: () => Buffer.concat(received), close: () => socket.destroy() };
}

// A browser console's WebSocket client on 127.0.0.1:port, as a page of the console
// opens it (its own origin): messages() the texts received, closed a promise of the close
// code the server sent (null when the connection ended without a close frame).
async function browserSocket(port) {
  const socket = net.connect(port, '127.0.0.1');
  await within('browser connect', new Promise((resolve, reject) => { socket.on('connect', resolve); socket.on('error', reject); }));
  socket.write([`GET /ws HTTP/1.1`, `Host: 127.0.0.1:${port}`, `Origin: http://127.0.0.1:${port}`, 'Upgrade: websocket',
    'Connection: Upgrade', 'Sec-WebSocket-Version: 13', 'Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==', '', ''].join('\r\n'));
  const texts = [];
  let buffered = Buffer.alloc(0);
  let upgraded = false;
  let closeCode = null;
  let upgrade;
  const upgradedNow = new Promise((resolve, reject) => { upgrade = { resolve, reject }; });
  socket.on('data', (chunk) => {
    buffered = Buffer.concat([buffered, chunk]);
    if (!upgraded) {
      const end = buffered.indexOf('\r\n\r\n');
      if (end < 0) return;
      const head = buffered.subarray(0, end).toString();
      buffered = buffered.subarray(end + 4);
      if (!head.startsWith('HTTP/1.1 101')) { upgrade.reject(new Error(`the upgrade was answered ${head.split('\r\n')[0]}`)); return; }
      upgraded = true;
      upgrade.resolve();
    }
    // Frames from a server are not masked; a length of 126 or 127 takes 2 or 8 bytes more.
    for (;;) {
      if (buffered.length < 2) return;
      const opcode = buffered[0] & 0x0f;
      let length = buffered[1] & 0x7f;
      let at = 2;
      if (length === 126) { if (buffered.length < 4) return; length = buffered.readUInt16BE(2); at = 4; }
      if (length === 127) { if (buffered.length < 10) return; length = Number(buffered.readBigUInt64BE(2)); at = 10; }
      if (buffered.length < at + length) return;
      const payload = buffered.subarray(at, at + length);
      buffered = buffered.subarray(at + length);
      if (opcode === 0x1) texts.push(payload.toString());
      if (opcode === 0x8) closeCode = payload.length >= 2 ? payload.readUInt16BE(0) : 1005;
    }
  });
  const closed = new Promise((resolve) => socket.on('close', () => resolve(closeCode)));
  await within('the WebSocket upgrade', upgradedNow);
  return { messages: () => texts, closed, close: () => socket.destroy() };
}

// The unescaped frames in a byte stream: [{ command, flags, payload }].
function frames(bytes) {
  const found = [];
  let current = null;
  let escaped = false;
  for (const byte of bytes) {
    if (byte === 0xfe) { current = []; escaped = false; continue; }
    if (current === null) continue;
    if (byte === 0xff) {
      found.push({ command: current[2], flags: current[2] === 0 ? current[4] : undefined, payload: Buffer.from(current.slice(9, -2)) });
      current = null;
      continue;
    }
    if (byte === 0xfd) { escaped = true; continue; }
    current.push(escaped ? byte ^ 0x20 : byte);
    escaped = false;
  }
  return found;
}

// Named cases that print "ok" or "FAIL" and count the failures.
function cases(prefix) {
  let failures = 0;
  return {
    async check(name, body) {
      try {
        await body();
        console.log(`ok   ${prefix}: ${name}`);
      } catch (error) {
        failures += 1;
        console.log(`FAIL ${prefix}: ${name}: ${error.stack || error}`);
      }
    },
    // Runs the whole test, bounded, and exits 0 only when every case passed.
    finish(run, ms) {
      within('the whole run', run(), ms)
        .catch((error) => { failures += 1; console.log(`FAIL ${prefix}: ${error.stack || error}`); })
        .finally(() => process.exit(failures === 0 ? 0 : 1));
    },
  };
}

function same(actual, expected, what) {
  if (JSON.stringify(actual) !== JSON.stringify(expected)) {
    throw new Error(`${what}: got ${JSON.stringify(actual)}, expected ${JSON.stringify(expected)}`);
  }
}

module.exports = { eventually, within, Host, configWith, freePort, rawConnection, browserSocket, frames, cases, same };
