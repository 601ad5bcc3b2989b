// The browser console: draws the state the host sends over the WebSocket /ws and sends
// the operator's actions back as requests (see web/request.h and web/web_console.h in
// the host's sources for the messages).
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

// ---- the connection ------------------------------------------------------------

let socket = null;
let nextId = 1;
const waiting = new Map();  // request id -> what to do with its answer

function connect() {
  socket = new WebSocket(`ws://${location.host}/ws`);
  socket.onopen = () => {
    setConnection('connected', true);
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
    setConnection('disconnected – reconnecting…', false);
    waiting.clear();
    setTimeout(connect, 1000);
  };
}

function setConnection(text, live) {
  const status = byId('connection');
  status.textContent = text;
  status.classList.toggle('live', live);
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
    case 'state': drawState(message); break;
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

// ---- the state -----------------------------------------------------------------

function drawState(state) {
  byId('component').textContent = state.alive ? '' : 'no component is running';
  byId('clock').hidden = !state.virtualTime;
  if (state.virtualTime) byId('now').textContent = seconds(state.now);
  drawPanels(state.panels);
  drawRouter(state.router);
  drawGpi(state.gpi);
  drawInfo(state.info);
}

// Panels and controls are kept by number and id and updated in place, so that a click
// under way is not lost to a redraw.
function drawPanels(panels) {
  const container = byId('panels');
  const keep = new Set();
  for (const panel of panels) {
    keep.add(panel.panel);
    let element = container.querySelector(`:scope > [data-panel="${CSS.escape(panel.panel)}"]`);
    if (!element) {
      element = make('div', 'panel');
      element.dataset.panel = panel.panel;
      element.append(make('span', 'panel-caption'));
    }
    element.style.width = `${panel.width}px`;
    element.style.height = `${panel.height}px`;
    element.title = '';
    element.querySelector('.panel-caption').textContent = `panel ${panel.panel} · ${panel.path}`;
    drawControls(element, panel);
    container.append(element);  // in the order shown
  }
  for (const element of [...container.children]) {
    if (!keep.has(element.dataset.panel)) element.remove();
  }
}

function drawControls(panelElement, panel) {
  for (const control of panel.controls) {
    const selector = `:scope > [data-control="${CSS.escape(control.id)}"]`;
    let element = panelElement.querySelector(selector);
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
      panelElement.append(element);
    }
    const properties = control.properties;
    element.className = `control ${control.kind}`;
    element.style.left = `${control.x}px`;
    element.style.top = `${control.y}px`;
    element.style.width = `${control.width}px`;
    element.style.height = `${control.height}px`;
    element.textContent = properties.text ?? '';
    // A colour the browser does not know leaves the default, not the last one.
    element.style.backgroundColor = '';
    element.style.backgroundColor = properties['colour.background'] ?? '';
    element.style.color = '';
    element.style.color = properties['colour.text'] ?? '';
    element.dataset.statesheet = properties.statesheet ?? '';
    element.title = `${control.id} (${control.kind})`;
    if (control.kind === 'button') {
      element.disabled = !control.enabled;
    } else {
      element.classList.toggle('disabled', !control.enabled);
    }
  }
}

function drawRouter(router) {
  const container = byId('router');
  container.replaceChildren();
  if (!router) {
    byId('router-name').textContent = 'Router: none';
    return;
  }
  byId('router-name').textContent = `Router ${router.device}: ${router.name}`;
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
      const button = make('button', source.number === destination.source ? 'routed' : '');
      button.type = 'button';
      button.title = `${destination.name} ← ${source.name}`;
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
  container.append(table);
}

function drawGpi(gpi) {
  const outputs = byId('gpi-outputs');
  const inputs = byId('gpi-inputs');
  outputs.replaceChildren();
  inputs.replaceChildren();
  if (!gpi) {
    byId('gpi-name').textContent = 'GPI: none';
    return;
  }
  byId('gpi-name').textContent = `GPI ${gpi.device}: ${gpi.name}`;
  const following = new Map(gpi.follows.map((follow) => [follow.input, follow]));
  const stateOf = new Map(gpi.points.map((point) => [point.point, point.state]));
  for (const point of gpi.points) {
    if (following.has(point.point)) continue;
    const button = make('button', point.state ? 'on' : '', String(point.point));
    button.type = 'button';
    button.title = `output ${point.point}: ${point.state ? 'on' : 'off'}`;
    button.dataset.point = point.point;
    button.addEventListener('click', () => send({ type: 'gpi', point: point.point, state: !point.state }));
    outputs.append(button);
  }
  for (const follow of gpi.follows) {
    const row = make('tr');
    row.dataset.input = follow.input;
    const lamp = make('span', stateOf.get(follow.input) ? 'state on' : 'state');
    const name = make('td', '', ` input ${follow.input} follows output ${follow.output} after ${follow.delay} ms`);
    name.prepend(lamp);
    const choice = make('select');
    choice.setAttribute('aria-label', `fault of input ${follow.input}`);
    for (const fault of ['none', 'stuck', 'alternate']) {
      const option = make('option', '', fault);
      option.value = fault;
      option.selected = fault === follow.fault;
      choice.append(option);
    }
    choice.addEventListener('change', () => send({ type: 'fault', input: follow.input, fault: choice.value }));
    const faultCell = make('td');
    faultCell.append(choice);
    row.append(name, faultCell);
    inputs.append(row);
  }
}

function drawInfo(drivers) {
  const container = byId('info');
  // A slot being edited keeps its text until it is written.
  const editing = document.activeElement?.closest?.('#info') ? document.activeElement.dataset.key : null;
  const edited = editing ? document.activeElement.value : null;
  container.replaceChildren();
  for (const driver of drivers) {
    const box = make('div');
    box.dataset.device = driver.device;
    box.append(make('h2', '', `Information driver ${driver.device}: ${driver.name}`));
    const table = make('table');
    for (const slot of driver.slots) {
      table.append(slotRow(driver.device, slot.index, slot.text));
    }
    table.append(slotRow(driver.device, null, ''));
    box.append(table);
    if (driver.writes.length > 0) {
      box.append(make('h2', '', 'Writes, newest first'));
      const list = make('ol', 'writes');
      list.reversed = true;
      for (const write of driver.writes) {
        list.append(make('li', '', `${seconds(write.time)} s  slot ${write.index}  "${write.text}"`));
      }
      box.append(list);
    }
    container.append(box);
  }
  if (editing) {
    const again = container.querySelector(`[data-key="${CSS.escape(editing)}"]`);
    if (again) {
      again.value = edited;
      again.focus();
    }
  }
}

// One slot, editable: its text is written on Enter. A row without an index adds a slot.
function slotRow(device, index, text) {
  const row = make('tr');
  const indexCell = make('td');
  const indexInput = make('input', 'slot-index');
  indexInput.type = 'number';
  indexInput.placeholder = 'index';
  indexInput.dataset.key = `${device}:index:${index ?? 'new'}`;
  if (index !== null) {
    indexInput.value = index;
    indexInput.readOnly = true;
  }
  indexCell.append(indexInput);
  const textCell = make('td');
  const textInput = make('input', 'slot-text');
  textInput.type = 'text';
  textInput.value = text;
  textInput.placeholder = index === null ? 'new slot text' : '';
  textInput.dataset.key = `${device}:text:${index ?? 'new'}`;
  textInput.setAttribute('aria-label', index === null ? `new slot of ${device}` : `slot ${index} of ${device}`);
  const write = () => {
    const slot = Number.parseInt(indexInput.value, 10);
    if (Number.isNaN(slot)) {
      notify('a slot needs an index');
      return;
    }
    textInput.blur();
    send({ type: 'slot', device, index: slot, text: textInput.value });
  };
  textInput.addEventListener('keydown', (event) => { if (event.key === 'Enter') write(); });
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

let paused = false;
let held = [];
let anchor = null;  // the row a shift-click selects from
const kinds = new Set();

function clearLog() {
  document.querySelector('#log tbody').replaceChildren();
  held = [];
  anchor = null;
  countLines();
}

function addLogLines(lines) {
  if (paused) {
    held.push(...lines);
    countLines();
    return;
  }
  const body = document.querySelector('#log tbody');
  const scroller = document.querySelector('.log-lines');
  const atBottom = scroller.scrollTop + scroller.clientHeight >= scroller.scrollHeight - 4;
  const rows = document.createDocumentFragment();
  for (const line of lines) {
    rows.append(logRow(line));
    if (!kinds.has(line.kind)) {
      kinds.add(line.kind);
      const option = make('option', '', line.kind);
      option.value = line.kind;
      byId('log-kind').append(option);
    }
  }
  body.append(rows);
  while (body.rows.length > maxLogLines) body.rows[0].remove();
  if (atBottom) scroller.scrollTop = scroller.scrollHeight;
  countLines();
}

// A text as the text trace prints it: a line feed or carriage return stays visible.
const oneLine = (text) => text.replaceAll('\n', '\\n').replaceAll('\r', '\\r');

function logRow(line) {
  const row = make('tr');
  row.dataset.kind = line.kind;
  const text = oneLine(line.text);
  row.dataset.line = `${seconds(line.time).padStart(8)} ${line.direction} ${text}`;
  row.append(make('td', '', seconds(line.time)), make('td', '', line.direction), make('td', '', line.kind),
             make('td', '', text));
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
  for (const row of document.querySelector('#log tbody').rows) row.hidden = !matches(row);
  countLines();
}

function selectRow(row, range) {
  const rows = [...document.querySelector('#log tbody').rows];
  if (range && anchor && rows.includes(anchor)) {
    const [from, to] = [rows.indexOf(anchor), rows.indexOf(row)].sort((a, b) => a - b);
    for (let at = from; at <= to; ++at) if (!rows[at].hidden) rows[at].classList.add('selected');
  } else {
    row.classList.toggle('selected');
    anchor = row;
  }
  countLines();
}

function countLines() {
  const body = document.querySelector('#log tbody');
  const shown = [...body.rows].filter((row) => !row.hidden).length;
  const selected = body.querySelectorAll('tr.selected').length;
  byId('log-count').textContent = `${shown} lines` + (selected ? `, ${selected} selected` : '') +
      (held.length ? `, ${held.length} held while paused` : '');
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
      addLogLines(lines);
    }
  });
  byId('log-copy').addEventListener('click', copySelection);
  byId('log-unselect').addEventListener('click', () => {
    for (const row of document.querySelectorAll('#log tbody tr.selected')) row.classList.remove('selected');
    countLines();
  });
  connect();
}

setUp();
