// The browser console in a real browser: Debian's chromium driven by playwright-core,
// against `orva-host --virtual-time --web 127.0.0.1:0`, a host of its own for each
// test. Run by ctest (label "browser") as
//   ORVA_HOST=build/native/app/orva-host/orva-host ORVA_SOURCE_DIR=. ORVA_SCREENSHOTS=DIR \
//     node --test console.test.mjs
// CHROMIUM names the browser (default: chromium on PATH). Every wait is bounded.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { spawn, execFileSync } from 'node:child_process';
import { mkdirSync } from 'node:fs';
import { createServer } from 'node:http';
import path from 'node:path';
import { chromium } from 'playwright-core';

const host = process.env.ORVA_HOST;
const sourceDir = process.env.ORVA_SOURCE_DIR;
const screenshots = process.env.ORVA_SCREENSHOTS;
const waitMs = 10000;

function chromiumPath() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  return execFileSync('sh', ['-c', 'command -v chromium'], { encoding: 'utf8' }).trim();
}

// A host on the virtual clock with the checked-in studio, serving on a port the system
// chooses; resolves once it said where.
function startHost() {
  return new Promise((resolve, reject) => {
    const child = spawn(host, ['--virtual-time', '--web', '127.0.0.1:0'], {
      cwd: sourceDir, stdio: ['pipe', 'pipe', 'pipe'],
    });
    const running = { child, stdout: '', stderr: '', url: null };
    const timer = setTimeout(() => reject(new Error(`orva-host said no address:\n${running.stderr}`)), waitMs);
    child.stdout.setEncoding('utf8');
    child.stderr.setEncoding('utf8');
    child.stdout.on('data', (text) => {
      running.stdout += text;
      const found = running.stdout.match(/the browser console is at (http:\/\/127\.0\.0\.1:\d+\/)/);
      if (found && !running.url) {
        running.url = found[1];
        clearTimeout(timer);
        resolve(running);
      }
    });
    child.stderr.on('data', (text) => { running.stderr += text; });
    child.on('exit', (code) => {
      clearTimeout(timer);
      running.exit = code;
      if (!running.url) reject(new Error(`orva-host ended (${code}):\n${running.stderr}`));
    });
  });
}

// Stops it as an operator does, with "quit" on the console (or with a signal), and
// expects a clean end: status 0, or 128 + the signal after a signal.
const signalNumbers = { SIGINT: 2, SIGTERM: 15 };
function stopHost(running, signal) {
  return new Promise((resolve, reject) => {
    if (running.exit !== undefined) {
      reject(new Error(`orva-host ended early (${running.exit}):\n${running.stderr}`));
      return;
    }
    const timer = setTimeout(() => {
      running.child.kill('SIGKILL');
      reject(new Error('orva-host did not stop on quit'));
    }, waitMs);
    running.child.on('exit', (code) => {
      clearTimeout(timer);
      const clean = signal ? 128 + signalNumbers[signal] : 0;
      if (code === clean) resolve(); else reject(new Error(`orva-host ended with ${code}:\n${running.stderr}`));
    });
    if (signal) running.child.kill(signal); else running.child.stdin.end('quit\n');
  });
}

// Waits until `ready()` holds, at most waitMs.
async function until(ready, what) {
  const deadline = Date.now() + waitMs;
  while (!ready()) {
    if (Date.now() > deadline) throw new Error(`timed out waiting: ${what}`);
    await new Promise((resolve) => setTimeout(resolve, 20));
  }
}

let browser;

before(async () => {
  browser = await chromium.launch({
    executablePath: chromiumPath(),
    headless: true,
    args: ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
           '--disable-component-update', '--disable-sync'],
  });
  if (screenshots) mkdirSync(screenshots, { recursive: true });
});

after(async () => {
  await browser?.close();
});

// A test with a host of its own and a page on its console; the host is stopped with
// `stopWith` (a signal) when given, else with "quit".
function consoleTest(name, body, stopWith) {
  test(name, async () => {
    const running = await startHost();
    const context = await browser.newContext({ viewport: { width: 1600, height: 1000 } });
    context.setDefaultTimeout(waitMs);
    try {
      const page = await context.newPage();
      await page.goto(running.url);
      await page.locator('#connection.live').waitFor();
      await body({ page, context, running });
    } finally {
      await context.close();
      await stopHost(running, stopWith);
    }
  });
}

const control = (page, panel, id) => page.locator(`[data-panel="${panel}"][data-control="${id}"]`);
const panel = (page, number) => page.locator(`#panels > [data-panel="${number}"]`);
const logLine = (page, text) => page.locator('#log tbody tr', { hasText: text });
const shoot = async (page, name) => {
  if (screenshots) await page.screenshot({ path: path.join(screenshots, name), fullPage: true });
};

consoleTest('the start-up screen shows the home panel and the workstation title', async ({ page }) => {
  await panel(page, '1').waitFor();
  assert.equal(await control(page, '1', 'WS_ID').textContent(), 'Workstation 0 - Studio C Gallery');
  assert.equal(await control(page, '20', 'Page_1').getAttribute('data-statesheet'), 'ZRSourceSelected');
  await logLine(page, /PS '1' '.*Home_Page\.orva_ui'/).waitFor();
  await shoot(page, 'home.png');
});

consoleTest('clicking Page_3 shows the lighting page', async ({ page }) => {
  await control(page, '20', 'Page_3').click();
  await panel(page, '3').waitFor();
  await panel(page, '1').waitFor({ state: 'detached' });
  assert.equal(await control(page, '3', 'Lights_Heading').textContent(), 'Lighting');
  assert.equal(await control(page, '3', 'StA_HL_On').isDisabled(), true);
  await logLine(page, 'button 20 Page_3').waitFor();
  await shoot(page, 'lighting.png');
});

consoleTest('with a stuck status input a lighting switch is resent and its lamp stays red', async ({ page }) => {
  await control(page, '20', 'Page_3').click();
  await page.locator('#gpi-inputs tr[data-input="40"] select').selectOption('stuck');
  await page.locator('#gpi-inputs tr[data-input="40"] select option[value="stuck"]:checked').waitFor({ state: 'attached' });
  await control(page, '3', 'StC_FL_On').click();
  await logLine(page, 'GS 301 14 1 1').waitFor();
  await page.locator('[data-advance="1000"]').click();
  await page.locator('#now', { hasText: '1.000' }).waitFor();
  const resend = logLine(page, 'GS 301 14 0 1');
  await resend.waitFor();
  assert.match(await resend.textContent(), /^0\.800/);
  await logLine(page, 'timer 4').waitFor();
  const lamp = control(page, '3', 'StC_FL_Stat');
  assert.equal(await lamp.evaluate((element) => getComputedStyle(element).backgroundColor), 'rgb(255, 0, 0)');
});

consoleTest('two browsers each see the other one\'s press', async ({ page, running }) => {
  const other = await (await browser.newContext({ viewport: { width: 1600, height: 1000 } })).newPage();
  try {
    await other.goto(running.url);
    await other.locator('#connection.live').waitFor();
    await control(page, '20', 'Page_3').click();
    await panel(other, '3').waitFor();
    await logLine(other, 'button 20 Page_3').waitFor();
    await control(other, '20', 'Page_2').click();
    await panel(page, '2').waitFor();
    await logLine(page, 'button 20 Page_2').waitFor();
    assert.equal(await control(page, '20', 'Page_2').getAttribute('data-statesheet'), 'ZRSourceSelected');
  } finally {
    await other.context().close();
  }
}, 'SIGINT');

consoleTest('a reload shows the same state', async ({ page }) => {
  await control(page, '20', 'Page_4').click();
  await page.locator('#gpi-inputs tr[data-input="41"] select').selectOption('alternate');
  await panel(page, '4').waitFor();
  await logLine(page, 'button 20 Page_4').waitFor();
  await page.reload();
  await page.locator('#connection.live').waitFor();
  await panel(page, '4').waitFor();
  assert.equal(await panel(page, '1').count(), 0);
  assert.equal(await control(page, '20', 'Page_4').getAttribute('data-statesheet'), 'ZRSourceSelected');
  assert.equal(await page.locator('#gpi-inputs tr[data-input="41"] select').inputValue(), 'alternate');
  await logLine(page, 'button 20 Page_4').waitFor();
}, 'SIGTERM');

consoleTest('a WebSocket from another site is refused', async ({ page, context, running }) => {
  const socketUrl = running.url.replace('http://', 'ws://') + 'ws';
  const tryOpen = (url) => new Promise((resolve) => {
    const socket = new WebSocket(url);
    socket.onopen = () => { socket.close(); resolve('open'); };
    socket.onerror = () => resolve('refused');
  });
  assert.equal(await page.evaluate(tryOpen, socketUrl), 'open', 'from the console\'s own page');
  // Another site on this machine: a page of the test's own server, at another port.
  const site = createServer((request, response) => {
    response.writeHead(200, { 'Content-Type': 'text/html' });
    response.end('<!DOCTYPE html><title>another site</title>');
  });
  await new Promise((resolve) => site.listen(0, '127.0.0.1', resolve));
  const strangerUrl = `http://127.0.0.1:${site.address().port}`;
  try {
    const stranger = await context.newPage();
    await stranger.goto(strangerUrl);
    assert.equal(await stranger.evaluate(tryOpen, socketUrl), 'refused');
  } finally {
    site.close();
  }
  await until(() => running.stderr.includes(`refused a WebSocket from origin '${strangerUrl}'`),
              `orva-host reports the refused WebSocket; it said:\n${running.stderr}`);
});
