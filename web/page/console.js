// The browser console: draws the state the host sends over the WebSocket /ws and sends
// the operator's actions back as requests (see web/request.h, web/console_state.h and
// web/web_console.h in the host's sources for the messages).
//
// The host sends the whole state once ("state"), then only what changed ("changes");
// the page keeps the state it has, applies each change to it, and updates its elements
// in place: an element, once made, stays where it is, and only what differs (a class, a
// text, a value, disabled) is set, so a click under way, the keyboard focus and an open
// list survive every update.
'use strict';

const maxLogLines = 5000;

const byId = (id) => document.getElementById(id);
const make = (tag, className, text) => {
  const element = document.createElement(tag);
  if (className) element.className = className;
  if (text !== undefined) element.textContent = text;
  return element;
};
const seconds = (ms) => (ms / 1000).toFixed(3);

// Sets what differs only.
const setText = (element, text) => { if (element.textContent !== text) element.textContent = text; };
const setClass = (element, name) => { if (element.className !== name) element.className = name; };
const setAttribute = (element, name, value) => {
  if (element.getAttribute(name) !== value) element.setAttribute(name, value);
};
const setStyle = (element, property, value) => {
  if (element.style[property] !== value) element.style[property] = value;
};
const setDisabled = (element, disabled) => { if (element.disabled !== disabled) element.disabled = disabled; };

// ---- the connection ------------------------------------------------------------

let socket = null;
let nextId = 1;
const waiting = new Map();  // request id -> what to do with its answer
let state = null;           // as the host last described it
let refused = false;        // the host refused this browser for want of its key

function connect() {
  socket = new WebSocket(`ws://${location.host}/ws`);
  socket.onopen = () => {
    refused = false;
    setConnection('connected, waiting for the state…', false);
    clearLog();  // the host sends the whole log again
  };
  socket.onmessage = (event) => {
    let message;
    try {
      message = JSON.parse(event.data);
    } catch {
      return;
    }
    handle(message);
  };
  socket.onclose = () => {
    setStale(true);
    if (!refused) setConnection('disconnected – reconnecting…', false);
    waiting.clear();
    sayWhenRefused();
    setTimeout(connect, 1000);
  };
}

// A console that asks for its key refuses a browser without it (a host started again
// made a new one) with 403, which a WebSocket never shows: the page asks itself.
function sayWhenRefused() {
  fetch('/', { method: 'HEAD', cache: 'no-store' }).then((response) => {
    refused = response.status === 403;
    if (refused && socket.readyState !== WebSocket.OPEN) {
      setConnection('refused: this console asks for its key – open the URL orva-host printed', false);
    }
  }, () => { refused = false; });
}

function setConnection(text, live) {
  const status = byId('connection');
  setText(status, text);
  status.classList.toggle('live', live);
}

// A view that is not live is shown as such, and takes no action, until the host has
// sent the state again.
function setStale(stale) {
  document.body.classList.toggle('stale', stale);
  byId('stale').hidden = !stale;
  for (const set of document.querySelectorAll('fieldset.live-only')) set.disabled = stale;
}

// Sends a request; `then` gets its answer.
function send(request, then) {
  if (!socket || socket.readyState !== WebSocket.OPEN) {
    notify('not connected');
    return;
  }
  const id = nextId++;
  if (then) waiting.set(id, then);
  socket.send(JSON.stringify({ ...request, id }));
}

function handle(message) {
  switch (message.type) {
    case 'state':
      state = message;
      drawState();
      setStale(false);
      setConnection('connected', true);
      break;
    case 'changes':
      if (state) {
        applyChanges(state, message);
        drawState();
      }
      break;
    case 'log': addLogLines(message.lines); break;
    case 'answer':
    case 'error': {
      const then = waiting.get(message.id);
      waiting.delete(message.id);
      if (message.type === 'error') notify(message.text);
      if (then) then(message);
      break;
    }
  }
}

let noticeTimer = 0;
function notify(text) {
  byId('notice').textContent = text;
  clearTimeout(noticeTimer);
  noticeTimer = setTimeout(() => { byId('notice').textContent = ''; }, 8000);
}

// ---- the state and its changes -------------------------------------------------

const findBy = (list, key, value) => list.find((element) => element[key] === value);

// The changes message applied to the state, member by member (web/console_state.h).
function applyChanges(to, changes) {
  for (const member of ['alive', 'virtualTime', 'now', 'router', 'gpi', 'info']) {
    if (member in changes) to[member] = changes[member];
  }
  for (const panel of changes.panels ?? []) {
    const at = to.panels.findIndex((shown) => shown.panel === panel.panel);
    if (at >= 0) to.panels[at] = panel; else to.panels.push(panel);
  }
  if (changes.shown) to.panels = changes.shown.map((number) => findBy(to.panels, 'panel', number));
  for (const control of changes.controls ?? []) {
    const shown = findBy(findBy(to.panels, 'panel', control.panel).controls, 'id', control.id);
    shown.enabled = control.enabled;
    shown.properties = control.properties;
  }
  for (const route of changes.routes ?? []) findBy(to.router.destinations, 'index', route.index).source = route.source;
  for (const point of changes.points ?? []) findBy(to.gpi.points, 'point', point.point).state = point.state;
  for (const follow of changes.follows ?? []) {
    to.gpi.follows[to.gpi.follows.findIndex((each) => each.input === follow.input)] = follow;
  }
  for (const slot of changes.slots ?? []) {
    const slots = findBy(to.info, 'device', slot.device).slots;
    const at = slots.findIndex((each) => each.index >= slot.index);
    const there = at >= 0 && slots[at].index === slot.index;
    if (slot.text === null) {
      if (there) slots.splice(at, 1);
    } else if (there) {
      slots[at].text = slot.text;
    } else {
      slots.splice(at < 0 ? slots.length : at, 0, { index: slot.index, text: slot.text });
    }
  }
  for (const writes of changes.writes ?? []) {
    const driver = findBy(to.info, 'device', writes.device);
    driver.writes = writes.writes.concat(driver.writes).slice(0, writes.kept);
  }
}

function drawState() {
  setText(byId('component'), state.alive ? '' : 'no component is running');
  byId('clock').hidden = !state.virtualTime;
  if (state.virtualTime) setText(byId('now'), seconds(state.now));
  drawPanels(state.panels);
  drawRouter(state.router);
  drawGpi(state.gpi);
  drawInfo(state.info);
}

// Panels and controls are kept by number and id; a panel is moved only when it is out
// of the order shown.
function drawPanels(panels) {
  const container = byId('panels');
  const keep = new Set(panels.map((panel) => panel.panel));
  for (const element of [...container.children]) {
    if (!keep.has(element.dataset.panel)) element.remove();
  }
  panels.forEach((panel, at) => {
    let element = container.querySelector(`:scope > [data-panel="${CSS.escape(panel.panel)}"]`);
    if (!element) {
      element = make('div', 'panel');
      element.dataset.panel = panel.panel;
      const face = make('div', 'panel-face');
      face.append(make('span', 'panel-caption'));
      element.append(face);
    }
    if (container.children[at] !== element) container.insertBefore(element, container.children[at] ?? null);
    element.dataset.width = panel.width;
    element.dataset.height = panel.height;
    const face = element.firstElementChild;
    setStyle(face, 'width', `${panel.width}px`);
    setStyle(face, 'height', `${panel.height}px`);
    setText(face.querySelector('.panel-caption'), `panel ${panel.panel} · ${panel.file}`);
    drawControls(face, panel);
    drawReloadError(face, panel.error);
  });
  fitPanels();
}

// Panels wider than their column are scaled down to its width.
function fitPanels() {
  const container = byId('panels');
  const room = container.clientWidth;
  for (const element of container.children) {
    const width = Number(element.dataset.width);
    const height = Number(element.dataset.height);
    const scale = room > 0 && width > room ? room / width : 1;
    setStyle(element, 'width', `${Math.floor(width * scale)}px`);
    setStyle(element, 'height', `${Math.floor(height * scale)}px`);
    setStyle(element.firstElementChild, 'transform', scale === 1 ? '' : `scale(${scale})`);
  }
}

// A panel's file read again may move, add, remove or change the kind of its controls.
function drawControls(face, panel) {
  const keep = new Map(panel.controls.map((control) => [control.id, control.kind]));
  for (const element of [...face.querySelectorAll(':scope > [data-control]')]) {
    if (keep.get(element.dataset.control) !== element.dataset.kind) element.remove();
  }
  for (const control of panel.controls) {
    const selector = `:scope > [data-control="${CSS.escape(control.id)}"]`;
    let element = face.querySelector(selector);
    if (!element) {
      element = control.kind === 'button' ? make('button') : make('div');
      if (control.kind === 'button') {
        element.type = 'button';
        element.addEventListener('click', () => {
          send({ type: 'press', panel: panel.panel, control: control.id });
        });
      }
      element.dataset.panel = panel.panel;
      element.dataset.control = control.id;
      element.dataset.kind = control.kind;
      element.title = `${control.id} (${control.kind})`;
      face.append(element);
    }
    setStyle(element, 'left', `${control.x}px`);
    setStyle(element, 'top', `${control.y}px`);
    setStyle(element, 'width', `${control.width}px`);
    setStyle(element, 'height', `${control.height}px`);
    const properties = control.properties;
    setText(element, properties.text ?? '');
    const tally = tallyOn(properties);
    // A colour the browser does not know leaves the default, not the last one.
    drawColour(element, 'backgroundColor', tally ? properties['tally.colour'] : properties['colour.background'] ?? '');
    drawColour(element, 'color', properties['colour.text'] ?? '');
    setAttribute(element, 'data-statesheet', properties.statesheet ?? '');
    setClass(element, `control ${control.kind}${tally ? ' tally' : ''}` +
             (control.kind !== 'button' && !control.enabled ? ' disabled' : ''));
    if (control.kind === 'button') setDisabled(element, !control.enabled);
  }
}

// Why the panel's file, changed on disk, could not be read again (its path and line),
// over the last good drawing of it; none when it could.
function drawReloadError(face, error) {
  let element = face.querySelector(':scope > .panel-error');
  if (!error) {
    element?.remove();
    return;
  }
  if (!element) face.append(element = make('div', 'panel-error'));  // over the controls (console.css)
  setText(element, error);
}

// A control whose panel file names a tally (tally.slot "101/1", tally.on "2",
// tally.colour) is lit while that information slot holds that text.
function tallyOn(properties) {
  const [device, index] = (properties['tally.slot'] ?? '').split('/').map(Number);
  const driver = state.info.find((each) => each.device === device);
  const slot = driver?.slots.find((each) => each.index === index);
  return slot !== undefined && slot.text === properties['tally.on'];
}

function drawColour(element, property, colour) {
  if (element.dataset[property] === colour) return;
  element.dataset[property] = colour;
  element.style[property] = '';
  element.style[property] = colour;
}

// The router's grid is made once for its sources and destinations, then only each
// cell's class changes.
function drawRouter(router) {
  const container = byId('router');
  const shape = router ? JSON.stringify([router.device, router.name, router.sources,
    router.destinations.map((destination) => [destination.index, destination.name])]) : '';
  if (container.dataset.shape !== shape) {
    container.dataset.shape = shape;
    container.replaceChildren();
    setText(byId('router-name'), router ? `Router ${router.device}: ${router.name}` : 'Router: none');
    if (router) container.append(routerGrid(router));
  }
  if (!router) return;
  for (const destination of router.destinations) {
    for (const source of router.sources) {
      const button = container.querySelector(
        `button[data-destination="${destination.index}"][data-source="${source.number}"]`);
      const routed = source.number === destination.source;
      setClass(button, routed ? 'routed' : '');
      setAttribute(button, 'aria-pressed', String(routed));
    }
  }
}

function routerGrid(router) {
  const table = make('table');
  const head = make('thead');
  const top = make('tr');
  top.append(make('th'));
  for (const source of router.sources) top.append(make('th', '', source.name));
  head.append(top);
  const body = make('tbody');
  for (const destination of router.destinations) {
    const row = make('tr');
    row.append(make('th', '', destination.name));
    for (const source of router.sources) {
      const cell = make('td');
      const button = make('button');
      button.type = 'button';
      button.title = `${destination.name} ← ${source.name}`;
      button.setAttribute('aria-label', button.title);
      button.dataset.destination = destination.index;
      button.dataset.source = source.number;
      button.addEventListener('click', () => {
        send({ type: 'route', destination: String(destination.index), source: String(source.number) });
      });
      cell.append(button);
      row.append(cell);
    }
    body.append(row);
  }
  table.append(head, body);
  return table;
}

// The GPI points: outputs as buttons, each showing the input it feeds; the inputs that
// follow an output apart, each with its lamp and its fault. Made once for the device's
// points and follow rules; then only states, titles and faults change.
function drawGpi(gpi) {
  const outputs = byId('gpi-outputs');
  const inputs = byId('gpi-inputs');
  const shape = gpi ? JSON.stringify([gpi.device, gpi.name, gpi.points.map((point) => point.point),
    gpi.follows.map((follow) => [follow.input, follow.output, follow.delay])]) : '';
  if (outputs.dataset.shape !== shape) {
    outputs.dataset.shape = shape;
    outputs.replaceChildren();
    inputs.replaceChildren();
    setText(byId('gpi-name'), gpi ? `GPI ${gpi.device}: ${gpi.name}` : 'GPI: none');
    if (gpi) makeGpi(gpi, outputs, inputs);
  }
  if (!gpi) return;
  for (const point of gpi.points) {
    const button = outputs.querySelector(`button[data-point="${point.point}"]`);
    if (button) {
      setClass(button, point.state ? 'on' : '');
      setAttribute(button, 'aria-pressed', String(Boolean(point.state)));
      continue;
    }
    const lamp = inputs.querySelector(`tr[data-input="${point.point}"] .state`);
    if (lamp) setClass(lamp, point.state ? 'state on' : 'state');
  }
  for (const follow of gpi.follows) {
    const choice = inputs.querySelector(`tr[data-input="${follow.input}"] select`);
    // An open list is left as the operator has it.
    if (choice.value !== follow.fault && document.activeElement !== choice) choice.value = follow.fault;
  }
}

function makeGpi(gpi, outputs, inputs) {
  const feeds = new Map(gpi.follows.map((follow) => [follow.output, follow.input]));
  const following = new Set(gpi.follows.map((follow) => follow.input));
  for (const point of gpi.points) {
    if (following.has(point.point)) continue;
    const button = make('button', '', String(point.point));
    button.type = 'button';
    button.dataset.point = point.point;
    if (feeds.has(point.point)) {
      button.append(make('small', 'feeds', `→${feeds.get(point.point)}`));
      button.title = `output ${point.point}, followed by input ${feeds.get(point.point)}`;
    } else {
      button.title = `output ${point.point}`;
    }
    button.addEventListener('click', () => {
      const now = findBy(state.gpi.points, 'point', point.point);
      send({ type: 'gpi', point: point.point, state: !now.state });
    });
    outputs.append(button);
  }
  for (const follow of gpi.follows) {
    const row = make('tr');
    row.dataset.input = follow.input;
    const name = make('td', '', ` input ${follow.input} ← output ${follow.output}, ${follow.delay} ms`);
    name.prepend(make('span', 'state'));
    const choice = make('select');
    choice.setAttribute('aria-label', `fault of input ${follow.input}`);
    for (const fault of ['none', 'stuck', 'alternate']) {
      const option = make('option', '', fault);
      option.value = fault;
      choice.append(option);
    }
    choice.value = follow.fault;
    choice.addEventListener('change', () => send({ type: 'fault', input: follow.input, fault: choice.value }));
    const faultCell = make('td');
    faultCell.append(choice);
    row.append(name, faultCell);
    inputs.append(row);
  }
}

// Each information driver: its slots, editable (a slot being edited keeps the
// operator's text), a row that adds one, and its writes.
function drawInfo(drivers) {
  const container = byId('info');
  const shape = JSON.stringify(drivers.map((driver) => [driver.device, driver.name]));
  if (container.dataset.shape !== shape) {
    container.dataset.shape = shape;
    container.replaceChildren(...drivers.map(driverBox));
  }
  for (const driver of drivers) {
    const box = container.querySelector(`:scope > [data-device="${driver.device}"]`);
    const table = box.querySelector('table');
    const keep = new Set(driver.slots.map((slot) => String(slot.index)));
    for (const row of [...table.rows]) {
      if (row.dataset.index !== 'new' && !keep.has(row.dataset.index)) row.remove();
    }
    driver.slots.forEach((slot, at) => {
      let row = table.querySelector(`tr[data-index="${slot.index}"]`);
      if (!row) row = slotRow(driver.device, slot.index);
      if (table.rows[at] !== row) table.insertBefore(row, table.rows[at]);
      const text = row.querySelector('.slot-text');
      if (!text.dataset.edited && text.value !== slot.text) text.value = slot.text;
    });
    const list = box.querySelector('.writes');
    const written = JSON.stringify(driver.writes);
    if (list.dataset.written !== written) {
      list.dataset.written = written;
      // Numbered in the text, not by the list's markers, so no number is ever cut off.
      list.replaceChildren(...driver.writes.map((write, at) => {
        const item = make('li', '', ` ${seconds(write.time)} s  slot ${write.index}  "${write.text}"`);
        item.prepend(make('span', 'write-number', String(driver.writes.length - at)));
        return item;
      }));
      box.querySelector('.writes-heading').hidden = driver.writes.length === 0;
    }
  }
}

function driverBox(driver) {
  const box = make('div');
  box.dataset.device = driver.device;
  box.append(make('h2', '', `Information driver ${driver.device}: ${driver.name}`));
  const table = make('table');
  table.append(slotRow(driver.device, null));
  box.append(table);
  const heading = make('h2', 'writes-heading', 'Writes, newest first');
  heading.hidden = true;
  const list = make('ol', 'writes');
  box.append(heading, list);
  return box;
}

// One slot, editable: its text is written on Enter or Write, and until then the text
// the operator typed stays (Escape gives the slot's text back). A row without an index
// adds a slot.
function slotRow(device, index) {
  const row = make('tr');
  row.dataset.index = index ?? 'new';
  const indexCell = make('td');
  const indexInput = make('input', 'slot-index');
  indexInput.type = 'number';
  indexInput.placeholder = 'index';
  if (index !== null) {
    indexInput.value = index;
    indexInput.readOnly = true;
  }
  indexInput.setAttribute('aria-label', index === null ? `index of a new slot of ${device}` : `slot ${index}`);
  indexCell.append(indexInput);
  const textCell = make('td');
  const textInput = make('input', 'slot-text');
  textInput.type = 'text';
  textInput.placeholder = index === null ? 'new slot text' : '';
  textInput.setAttribute('aria-label', index === null ? `new slot of ${device}` : `slot ${index} of ${device}`);
  const write = () => {
    const slot = Number.parseInt(indexInput.value, 10);
    if (Number.isNaN(slot)) {
      notify('a slot needs an index');
      return;
    }
    delete textInput.dataset.edited;
    textInput.blur();
    send({ type: 'slot', device, index: slot, text: textInput.value });
  };
  textInput.addEventListener('input', () => { textInput.dataset.edited = 'yes'; });
  textInput.addEventListener('keydown', (event) => {
    if (event.key === 'Enter') write();
    if (event.key === 'Escape' && index !== null) {
      delete textInput.dataset.edited;
      textInput.value = findBy(findBy(state.info, 'device', device).slots, 'index', index)?.text ?? '';
    }
  });
  const button = make('button', '', 'Write');
  button.type = 'button';
  button.addEventListener('click', write);
  textCell.append(textInput);
  const buttonCell = make('td');
  buttonCell.append(button);
  row.append(indexCell, textCell, buttonCell);
  return row;
}

// ---- the log -------------------------------------------------------------------

// While paused, at most maxLogLines lines are held (the newest); the counts are kept
// as lines come and go, not counted again over every row.
let paused = false;
let held = [];
let heldDropped = 0;
let shownRows = 0;
let selectedRows = 0;
let anchor = null;  // the row a shift-click selects from
const kinds = new Set();

function clearLog() {
  document.querySelector('#log tbody').replaceChildren();
  held = [];
  heldDropped = 0;
  shownRows = 0;
  selectedRows = 0;
  anchor = null;
  showCount();
}

function addLogLines(lines) {
  if (paused) {
    held.push(...lines);
    if (held.length > maxLogLines) {
      heldDropped += held.length - maxLogLines;
      held.splice(0, held.length - maxLogLines);
    }
    showCount();
    return;
  }
  const body = document.querySelector('#log tbody');
  const scroller = document.querySelector('.log-lines');
  const atBottom = scroller.scrollTop + scroller.clientHeight >= scroller.scrollHeight - 4;
  const rows = document.createDocumentFragment();
  for (const line of lines.slice(-maxLogLines)) {
    const row = logRow(line);
    if (!row.hidden) ++shownRows;
    rows.append(row);
    if (!kinds.has(line.kind)) {
      kinds.add(line.kind);
      const option = make('option', '', line.kind);
      option.value = line.kind;
      byId('log-kind').append(option);
    }
  }
  body.append(rows);
  while (body.rows.length > maxLogLines) removeRow(body.rows[0]);
  if (atBottom) scroller.scrollTop = scroller.scrollHeight;
  showCount();
}

function removeRow(row) {
  if (!row.hidden) --shownRows;
  if (row.classList.contains('selected')) --selectedRows;
  if (row === anchor) anchor = null;
  row.remove();
}

// A text as the text trace prints it: a line feed or carriage return stays visible.
const oneLine = (text) => text.replaceAll('\n', '\\n').replaceAll('\r', '\\r');

function logRow(line) {
  const row = make('tr');
  row.dataset.kind = line.kind;
  const text = oneLine(line.text);
  row.dataset.line = `${seconds(line.time).padStart(8)} ${line.direction} ${text}`;
  row.append(make('td', '', seconds(line.time)), make('td', '', line.direction), make('td', '', text));
  row.hidden = !matches(row);
  row.addEventListener('click', (event) => selectRow(row, event.shiftKey));
  return row;
}

function matches(row) {
  const kind = byId('log-kind').value;
  const text = byId('log-text').value.toLowerCase();
  return (!kind || row.dataset.kind === kind) && (!text || row.dataset.line.toLowerCase().includes(text));
}

function filterLog() {
  shownRows = 0;
  for (const row of document.querySelector('#log tbody').rows) {
    row.hidden = !matches(row);
    if (!row.hidden) ++shownRows;
  }
  showCount();
}

function select(row, selected) {
  if (row.classList.contains('selected') === selected) return;
  row.classList.toggle('selected', selected);
  selectedRows += selected ? 1 : -1;
}

function selectRow(row, range) {
  const rows = [...document.querySelector('#log tbody').rows];
  if (range && anchor && rows.includes(anchor)) {
    const [from, to] = [rows.indexOf(anchor), rows.indexOf(row)].sort((a, b) => a - b);
    for (let at = from; at <= to; ++at) if (!rows[at].hidden) select(rows[at], true);
  } else {
    select(row, !row.classList.contains('selected'));
    anchor = row;
  }
  showCount();
}

function showCount() {
  byId('log-count').textContent = `${shownRows} lines` + (selectedRows ? `, ${selectedRows} selected` : '') +
      (held.length ? `, ${held.length} held while paused` : '') +
      (heldDropped ? ` (${heldDropped} older ones dropped)` : '');
}

async function copySelection() {
  const lines = [...document.querySelectorAll('#log tbody tr.selected')].map((row) => row.dataset.line);
  if (lines.length === 0) {
    notify('select lines to copy by clicking them (shift-click for a range)');
    return;
  }
  const text = lines.join('\n') + '\n';
  try {
    await navigator.clipboard.writeText(text);
  } catch {
    // Without the clipboard interface (a page not served from loopback), the old way.
    const area = make('textarea');
    area.value = text;
    document.body.append(area);
    area.select();
    document.execCommand('copy');
    area.remove();
  }
  notify(`copied ${lines.length} lines`);
}

// ---- the operator's controls ----------------------------------------------------

function advance(ms) {
  send({ type: 'advance', ms });
}

function setUp() {
  for (const button of document.querySelectorAll('[data-advance]')) {
    button.addEventListener('click', () => advance(Number(button.dataset.advance)));
  }
  byId('advance-form').addEventListener('submit', (event) => {
    event.preventDefault();
    advance(Number.parseInt(byId('advance-ms').value, 10) || 0);
  });
  byId('parent-form').addEventListener('submit', (event) => {
    event.preventDefault();
    const text = byId('parent-text').value;
    send({ type: 'parent', text }, (answer) => {
      if (answer.type === 'answer') {
        byId('parent-reply').textContent = answer.reply === null ? 'no reply' : `reply: "${answer.reply}"`;
      }
    });
  });
  byId('log-kind').addEventListener('change', filterLog);
  byId('log-text').addEventListener('input', filterLog);
  byId('log-pause').addEventListener('click', (event) => {
    paused = !paused;
    event.target.setAttribute('aria-pressed', String(paused));
    event.target.textContent = paused ? 'Resume' : 'Pause';
    if (!paused) {
      const lines = held;
      held = [];
      heldDropped = 0;
      addLogLines(lines);
    }
  });
  byId('log-copy').addEventListener('click', copySelection);
  byId('log-unselect').addEventListener('click', () => {
    for (const row of document.querySelectorAll('#log tbody tr.selected')) select(row, false);
    showCount();
  });
  new ResizeObserver(fitPanels).observe(byId('panels'));
  setStale(true);
  connect();
}

setUp();
