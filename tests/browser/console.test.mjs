// The browser console in a real browser: Debian's chromium driven by playwright-core,
// against `orva-host --virtual-time --web 127.0.0.1:0`, a host of its own for each
// test. Run by ctest (label "browser") as
//   ORVA_HOST=build/native/app/orva-host/orva-host ORVA_SOURCE_DIR=. ORVA_SCREENSHOTS=DIR \
//     node --test console.test.mjs
// CHROMIUM names the browser (default: chromium on PATH). Every wait is bounded.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { spawn, execFileSync } from 'node:child_process';
import { cpSync, mkdirSync, mkdtempSync, readFileSync, renameSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { createServer } from 'node:http';
import { connect as connectTcp } from 'node:net';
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
// chooses, with `more` arguments; resolves once it said where (the URL with its key when
// it asks for one).
function startHost(more = []) {
  return new Promise((resolve, reject) => {
    const child = spawn(host, ['--virtual-time', '--web', '127.0.0.1:0', ...more], {
      cwd: sourceDir, stdio: ['pipe', 'pipe', 'pipe'],
    });
    const running = { child, stdout: '', stderr: '', url: null };
    const timer = setTimeout(() => reject(new Error(`orva-host said no address:\n${running.stderr}`)), waitMs);
    child.stdout.setEncoding('utf8');
    child.stderr.setEncoding('utf8');
    child.stdout.on('data', (text) => {
      running.stdout += text;
      const found = running.stdout.match(/the browser console is at (http:\/\/127\.0\.0\.1:\d+\/(\?token=\w+)?)\n/);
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
// `stopWith` (a signal) when given, else with "quit", unless the test stopped it
// (stopWith 'none'). `options` are the browser context's.
function consoleTest(name, body, stopWith, options = { viewport: { width: 1600, height: 1000 } }) {
  test(name, async () => {
    const running = await startHost();
    const context = await browser.newContext(options);
    context.setDefaultTimeout(waitMs);
    try {
      const page = await context.newPage();
      await page.goto(running.url);
      await page.locator('#connection.live').waitFor();
      await body({ page, context, running });
    } finally {
      await context.close();
      if (stopWith !== 'none') await stopHost(running, stopWith);
    }
  });
}

// A page of its own on the host's console, live; `beforeLoad(page)` runs first. Each
// wait is bounded by `wait` ms.
async function livePage(running, beforeLoad = () => {}, wait = waitMs) {
  const context = await browser.newContext({ viewport: { width: 1280, height: 800 } });
  context.setDefaultTimeout(wait);
  const page = await context.newPage();
  beforeLoad(page);
  await page.goto(running.url);
  await page.locator('#connection.live').waitFor();
  return page;
}

// The bytes of the WebSocket messages the page gets from now on.
function countReceivedBytes(page) {
  const counted = { bytes: 0 };
  page.on('websocket', (socket) => socket.on('framereceived', (frame) => {
    counted.bytes += Buffer.byteLength(frame.payload);
  }));
  return counted;
}

// A press held as an operator holds it: down, 100 ms, up, at the element's middle.
async function holdClick(page, locator) {
  const box = await locator.boundingBox();
  await page.mouse.move(box.x + box.width / 2, box.y + box.height / 2);
  await page.mouse.down();
  await page.waitForTimeout(100);
  await page.mouse.up();
}

// Whether `taken()` holds within 2 s.
async function within2s(taken) {
  const deadline = Date.now() + 2000;
  while (Date.now() < deadline) {
    if (await taken()) return true;
    await new Promise((resolve) => setTimeout(resolve, 20));
  }
  return false;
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

// The transmission state's buttons read as tallies: amber while rehearsing, red on air.
consoleTest('the selected Rehearse and TX buttons are lit as tallies', async ({ page }) => {
  await control(page, '20', 'Page_2').click();
  await panel(page, '2').waitFor();
  const rehearse = control(page, '2', 'Rehearse');
  const tx = control(page, '2', 'TX');
  const background = (locator) => locator.evaluate((element) => getComputedStyle(element).backgroundColor);
  assert.equal(await page.locator('#panels .tally').count(), 0, 'off: no tally');
  await rehearse.click();
  await page.locator('[data-control="Rehearse"].tally').waitFor();
  assert.equal(await background(rehearse), 'rgb(255, 176, 0)');
  await tx.click();
  await page.locator('[data-control="TX"].tally').waitFor();
  assert.equal(await background(tx), 'rgb(224, 32, 27)');
  assert.equal(await page.locator('[data-control="Rehearse"].tally').count(), 0, 'one tally at a time');
  await shoot(page, 'transmission.png');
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

test('a console that asks for its key opens only from its URL, which then leaves the address bar', async () => {
  const running = await startHost(['--web-token']);
  const context = await browser.newContext();
  context.setDefaultTimeout(waitMs);
  try {
    const keyed = new URL(running.url);
    assert.match(keyed.search, /^\?token=[0-9a-f]{32}$/);
    const bare = `${keyed.origin}/`;
    const page = await context.newPage();
    assert.equal((await page.goto(bare)).status(), 403, 'without the key');
    await until(() => running.stderr.includes("refused a request without the console's key"),
                `orva-host reports the refused request; it said:\n${running.stderr}`);
    const wrong = `${bare}?token=${'0'.repeat(32)}`;
    assert.equal((await page.goto(wrong)).status(), 403, 'with a wrong key');
    await page.goto(running.url);
    await page.locator('#connection.live').waitFor();
    assert.equal(page.url(), bare, 'the key has left the address bar');
    assert.equal(await page.evaluate(() => document.cookie), '', 'no script reads the key');
    await control(page, '20', 'Page_3').click();
    await panel(page, '3').waitFor();
    // The same page again, with the key it holds, and a WebSocket from it.
    await page.reload();
    await page.locator('#connection.live').waitFor();
    await panel(page, '3').waitFor();
    // A browser that has lost the key (as after the host made a new one) is told so.
    await context.clearCookies();
    await page.evaluate(() => socket.close());
    await page.locator('#connection', { hasText: 'asks for its key' }).waitFor();
    // Another browser, without the key.
    const other = await browser.newContext();
    try {
      const stranger = await other.newPage();
      assert.equal((await stranger.goto(bare)).status(), 403);
      assert.equal((await stranger.goto(`${bare}console.js`)).status(), 403);
    } finally {
      await other.close();
    }
  } finally {
    await context.close();
    await stopHost(running);
  }
});

// Another browser switches GPI output 20 five times a second while the operator clicks.
consoleTest('every click is taken during a change storm, and focus stays', async ({ page, running }) => {
  const stormer = await livePage(running);
  try {
    await stormer.evaluate(() => {
      let on = false;
      setInterval(() => { on = !on; send({ type: 'gpi', point: 20, state: on }); }, 200);
    });
    await control(page, '20', 'Page_3').click();
    await panel(page, '3').waitFor();
    const storming = page.locator('#gpi-outputs button[data-point="20"]');
    const seen = await storming.getAttribute('aria-pressed');
    assert.ok(await within2s(async () => (await storming.getAttribute('aria-pressed')) !== seen), 'the storm is on');

    const taken = { router: 0, gpi: 0, panel: 0 };
    for (let click = 0; click < 20; ++click) {
      const source = click % 2 === 0 ? 2 : 1;
      const cell = page.locator(`#router button[data-destination="1"][data-source="${source}"]`);
      await holdClick(page, cell);
      if (await within2s(async () => (await cell.getAttribute('class')) === 'routed')) ++taken.router;
    }
    const output = page.locator('#gpi-outputs button[data-point="16"]');
    for (let click = 0; click < 20; ++click) {
      const before = await output.getAttribute('aria-pressed');
      await holdClick(page, output);
      if (await within2s(async () => (await output.getAttribute('aria-pressed')) !== before)) ++taken.gpi;
    }
    for (let click = 0; click < 20; ++click) {
      const button = control(page, '20', click % 2 === 0 ? 'Page_4' : 'Page_3');
      await holdClick(page, button);
      if (await within2s(async () => (await button.getAttribute('data-statesheet')) === 'ZRSourceSelected')) {
        ++taken.panel;
      }
    }
    console.log(`clicks taken during the storm: router ${taken.router}/20, GPI ${taken.gpi}/20, ` +
                `panel ${taken.panel}/20`);
    assert.deepEqual(taken, { router: 20, gpi: 20, panel: 20 });

    const slot = page.getByLabel('slot 1 of 101');
    await slot.fill('typed, not yet written');
    const cell = page.locator('#router button[data-destination="2"][data-source="3"]');
    await cell.focus();
    await page.waitForTimeout(1000);  // five storm changes
    assert.equal(await cell.evaluate((element) => element === document.activeElement), true, 'focus kept');
    assert.equal(await slot.inputValue(), 'typed, not yet written', 'an edit is kept');
  } finally {
    await stormer.context().close();
  }
});

consoleTest('a fresh browser goes live while 63 idle connections are open', async ({ running }) => {
  const port = Number(new URL(running.url).port);
  const idle = [];
  try {
    for (let open = 0; open < 63; ++open) {
      idle.push(await new Promise((resolve, reject) => {
        const socket = connectTcp(port, '127.0.0.1', () => resolve(socket));
        socket.on('error', reject);
      }));
    }
    const fresh = await livePage(running);
    await fresh.context().close();
  } finally {
    for (const socket of idle) socket.destroy();
  }
});

consoleTest('thirty browsers, each in a context of its own, are all live', async ({ running }) => {
  const pages = [];
  try {
    // Thirty at once load slowly on a busy machine: a minute for each.
    for (let open = 0; open < 30; ++open) pages.push(livePage(running, () => {}, 60000));
    const live = await Promise.all(pages);
    assert.equal(live.length, 30);
    await Promise.all(live.map((each) => each.context().close()));
  } catch (error) {
    for (const each of pages) each.then((opened) => opened.context().close(), () => {});
    throw error;
  }
});

consoleTest('one GPI toggle costs a browser under a kilobyte', async ({ page, running }) => {
  let counted;
  const watcher = await livePage(running, (loading) => { counted = countReceivedBytes(loading); });
  try {
    await watcher.waitForTimeout(300);
    counted.bytes = 0;
    await page.locator('#gpi-outputs button[data-point="16"]').click();
    await watcher.locator('#gpi-outputs button[data-point="16"][aria-pressed="true"]').waitFor();
    await watcher.waitForTimeout(300);
    console.log(`one GPI toggle: ${counted.bytes} bytes to a watching browser`);
    assert.ok(counted.bytes > 0 && counted.bytes < 1024, `${counted.bytes} bytes`);
  } finally {
    await watcher.context().close();
  }
});

// The lighting page at each size: the whole router grid (its last column too), every
// GPI point, the Write buttons and the panels are on the screen, the studio beside the
// panels where there is room, else below; on a touch screen every target is at least
// 44 px square.
const wholeStudio = ['#router button[data-destination="12"][data-source="12"]', '#gpi-outputs button', '#info button',
                     '#panels > [data-panel="3"]'];
const screens = [
  { name: '1280x800', viewport: { width: 1280, height: 800 }, beside: true, onScreen: wholeStudio },
  { name: '1024x768', viewport: { width: 1024, height: 768 }, beside: false, onScreen: wholeStudio },
  // The router's grid of touch-sized cells scrolls in its box.
  { name: '390x844', viewport: { width: 390, height: 844 }, beside: false, isMobile: true, hasTouch: true,
    onScreen: ['#gpi-outputs button', '#info button', '#panels > [data-panel="3"]'] },
];
for (const screen of screens) {
  const options = { viewport: screen.viewport, isMobile: screen.isMobile ?? false, hasTouch: screen.hasTouch ?? false };
  consoleTest(`at ${screen.name} nothing is wider than the screen`, async ({ page }) => {
    await control(page, '20', 'Page_3').click();
    await panel(page, '3').waitFor();
    // The UMD driver's writes, numbered: a list of over a hundred shows its numbers whole.
    await page.evaluate(() => {
      for (let write = 0; write < 120; ++write) send({ type: 'slot', device: 102, index: 1001 + write % 8, text: `${write}` });
    });
    const umd = page.locator('#info > [data-device="102"]');
    await umd.locator('.writes li', { hasText: '"119"' }).waitFor();
    const newest = umd.locator('.writes li .write-number').first();
    assert.equal(await newest.textContent(), '120');
    const number = await newest.boundingBox();
    const list = await umd.locator('.writes').boundingBox();
    assert.ok(number.x >= list.x && number.x + number.width <= list.x + list.width, 'the numbers are whole');
    const { scrollWidth, innerWidth } = await page.evaluate(() => ({
      scrollWidth: document.documentElement.scrollWidth, innerWidth: window.innerWidth }));
    assert.ok(scrollWidth <= innerWidth, `scrollWidth ${scrollWidth} > innerWidth ${innerWidth}`);
    const rightEdge = async (selector) => {
      const box = await page.locator(selector).last().boundingBox();
      return box.x + box.width;
    };
    for (const selector of screen.onScreen) {
      assert.ok(await rightEdge(selector) <= innerWidth, `${selector} is off the screen`);
    }
    const studio = await page.locator('.studio').boundingBox();
    const panels = await page.locator('#panels').boundingBox();
    assert.equal(studio.y < panels.y + panels.height, screen.beside, 'the studio beside the panels, or below');
    if (screen.hasTouch) {
      for (const selector of ['#router td button', '#gpi-outputs button', '#gpi-inputs select', '#info button']) {
        const box = await page.locator(selector).first().boundingBox();
        assert.ok(box.width >= 44 && box.height >= 44, `${selector} is ${box.width}x${box.height}`);
      }
    }
    await shoot(page, `console-${screen.name}.png`);
  }, undefined, options);
}

consoleTest('when the host stops, the view is shown stale and takes no action', async ({ page, running }) => {
  await control(page, '20', 'Page_3').click();
  await panel(page, '3').waitFor();
  await stopHost(running, 'SIGTERM');
  await page.locator('body.stale #stale').waitFor({ timeout: 5000 });
  assert.equal(await page.locator('#connection.live').count(), 0);
  for (const selector of ['#panels button', '#router button', '#gpi-outputs button', '#gpi-inputs select',
                          '#info input', '#info button', '#parent-form button', '[data-advance]']) {
    const controls = page.locator(selector);
    assert.ok(await controls.count() > 0, selector);
    assert.equal(await page.locator(`${selector}:enabled`).count(), 0, `${selector} still enabled`);
  }
  const dimmed = await page.locator('.main').evaluate((element) => Number(getComputedStyle(element).opacity));
  assert.ok(dimmed < 1, `opacity ${dimmed}`);
  await page.waitForTimeout(2000);  // reconnecting fails, and the banner stays
  assert.equal(await page.locator('#stale').isVisible(), true);
}, 'none');

// A client that sends 200 malformed requests, each naming a type of 60 KB, costs a
// watching browser a few lines.
consoleTest('what one client sends bounds the diagnostics the others get', async ({ running }) => {
  let counted;
  const page = await livePage(running, (loading) => { counted = countReceivedBytes(loading); });
  const flooder = await livePage(running);
  try {
    await page.waitForTimeout(300);
    counted.bytes = 0;
    const answered = await flooder.evaluate(() => new Promise((resolve) => {
      const socket = new WebSocket(`ws://${location.host}/ws`);
      let errors = 0;
      socket.onmessage = (event) => {
        if (JSON.parse(event.data).type === 'error' && ++errors === 200) resolve(errors);
      };
      socket.onopen = () => {
        const huge = JSON.stringify({ type: 'x'.repeat(60000) });
        for (let sent = 0; sent < 200; ++sent) socket.send(huge);
      };
    }));
    assert.equal(answered, 200);
    await logLine(page, 'its further faults are answered, not reported').waitFor();
    await page.waitForTimeout(300);
    const lines = await page.locator('#log tbody tr[data-kind="web"]').count();
    console.log(`200 requests of 60 KB: ${counted.bytes} bytes and ${lines} log lines to a watching browser`);
    assert.ok(counted.bytes < 20000, `${counted.bytes} bytes`);
    assert.ok(lines <= 25, `${lines} lines`);
  } finally {
    await flooder.context().close();
    await page.context().close();
  }
});

// A panel designer's loop: the home page's file edited on disk (in a copy of the
// checked-in panels) while the component runs.
test('a panel file edited on disk is redrawn, and a broken one shows its error over the last drawing', async () => {
  const panels = mkdtempSync(path.join(tmpdir(), 'orva-reload-'));
  cpSync(path.join(sourceDir, 'panels'), panels, { recursive: true });
  const running = await startHost(['--panels', panels]);
  let page;
  try {
    page = await livePage(running);
    const title = control(page, '1', 'WS_ID');
    await title.waitFor();
    const file = path.join(panels, 'Home_Page.orva_ui');
    const moved = readFileSync(file, 'utf8')
      .replace(/(id="WS_ID"[^>]*) y="80"/, '$1 y="300"')
      .replace('text="Studio C"', 'text="Studio C Live"');
    assert.notEqual(moved, readFileSync(file, 'utf8'));
    // Saved as editors save: a new file renamed over the old one.
    writeFileSync(`${file}.new`, moved);
    renameSync(`${file}.new`, file);
    await page.locator('[data-panel="1"][data-control="Heading"]', { hasText: 'Studio C Live' }).waitFor();
    assert.equal(await title.evaluate((element) => element.style.top), '300px');
    assert.equal(await title.textContent(), 'Workstation 0 - Studio C Gallery', 'the component\'s text stays');
    await shoot(page, 'reloaded.png');

    writeFileSync(file, '<panel width="1024" height="600">\n<control id="WS_ID"\n');
    const error = panel(page, '1').locator('.panel-error');
    await error.waitFor();
    assert.match(await error.textContent(), /Home_Page\.orva_ui': line 2: /);
    assert.equal(await title.evaluate((element) => element.style.top), '300px', 'the last good drawing stays');
    assert.equal(await control(page, '1', 'Heading').textContent(), 'Studio C Live');
    await shoot(page, 'reload-error.png');

    writeFileSync(file, moved);
    await error.waitFor({ state: 'detached' });
  } finally {
    await page?.context().close();
    await stopHost(running);
    rmSync(panels, { recursive: true, force: true });
  }
});
