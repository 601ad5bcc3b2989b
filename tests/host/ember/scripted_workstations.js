// The two-workstation studio run from a script on the virtual clock: one orva-host
// provides the studio over Ember+ (--ember 127.0.0.1:0), a second (workstation 12, a copy
// of config/ember-consumer pointed at the first's port) runs
//   wait 5000 / route 12 3 / quit
// The route reaches the provider (the first host's component gets the revertive) though
// the script quits at once, and every run traces the same lines at the same times. The
// order of the lines within one instant may differ: each device's first reading is
// traced as it arrives.
//   node scripted_workstations.js ORVA_HOST ROOT
// Every wait is bounded; both hosts are on 127.0.0.1, the provider on a port the
// system chose.
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const { within, Host, configWith, cases, same } = require('../../ember/peers/live_support');

const [program, root] = process.argv.slice(2);
const { check, finish } = cases('scripted workstations');
const runs = 3;

// One run: the second host's trace, and whether the first host's component saw the route.
async function run(script) {
  const panels = ['--panels', path.join(root, 'panels')];
  const studio = new Host(program, ['--virtual-time', '--ember', '127.0.0.1:0', '--workstation', '3',
    '--config', path.join(root, 'config'), ...panels]);
  let config;
  try {
    const port = await studio.emberPort();
    const consumerXml = fs.readFileSync(path.join(root, 'config', 'ember-consumer', 'studio.xml'), 'utf8')
      .replaceAll('ember-port="9000"', `ember-port="${port}"`);
    config = configWith(root, consumerXml);
    const desk = new Host(program, ['--virtual-time', '--workstation', '12', '--config', config, ...panels, '--script', script]);
    const code = await within('the scripted host ending', desk.exited, 20000);
    same(code, 0, `the scripted host's exit status (${desk.lines.filter((line) => line.startsWith('orva-host')).join('; ')})`);
    const reached = await studio.line(/^\s+\d+\.\d{3} host>comp revertive 201 12 state=3 text="CAM 3"$/, 0, 3000).then(() => true, () => false);
    return { trace: desk.lines, reached };
  } finally {
    same(await studio.stop(), 0, 'the providing host\'s exit status');
    if (config) fs.rmSync(config, { recursive: true, force: true });
  }
}

// The lines of a trace, each instant's sorted, with the providing host's port (the
// system chooses it anew for each run) left out.
function byInstant(lines) {
  lines = lines.map((line) => line.replace(/ at 127\.0\.0\.1:\d+$/, ' at 127.0.0.1:PORT'));
  const time = (line) => (line.match(/^\s*(\d+\.\d{3}) /) || [])[1];
  const grouped = [];
  for (const line of lines) {
    if (grouped.length > 0 && time(line) !== undefined && time(grouped.at(-1).at(-1)) === time(line)) grouped.at(-1).push(line);
    else grouped.push([line]);
  }
  return grouped.map((group) => group.sort()).flat();
}

async function main() {
  const script = path.join(fs.mkdtempSync(path.join(os.tmpdir(), 'orva-scripted-')), 'two.scenario');
  fs.writeFileSync(script, 'wait 5000\nroute 12 3\nquit\n');
  try {
    const traces = [];
    for (let n = 1; n <= runs; n += 1) {
      await check(`run ${n}: the route reaches the provider, and comes back at 5.000`, async () => {
        const { trace, reached } = await run(script);
        same(reached, true, 'the providing host\'s component got revertive 201 12 state=3');
        same(trace.filter((line) => / revertive 201 12 state=3 /.test(line)), ['   5.000 host>comp revertive 201 12 state=3 text="CAM 3"'],
          'the scripted host\'s revertive');
        traces.push(trace);
      });
    }
    await check(`the ${runs} runs trace the same lines at the same times`, async () => {
      same(traces.length, runs, 'runs that finished');
      for (const trace of traces.slice(1)) same(byInstant(trace), byInstant(traces[0]), 'the trace of a later run');
    });
  } finally {
    fs.rmSync(path.dirname(script), { recursive: true, force: true });
  }
}

finish(main, 100000);
