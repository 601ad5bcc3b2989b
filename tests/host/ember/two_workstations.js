// The two-workstation example, run: one orva-host provides the studio over Ember+, a
// second (workstation 12, config/ember-consumer, its provider given by --ember-provider)
// runs the same component with its devices as consumers of the first. A lighting switch pressed on the second reaches
// the first one's component and panel; a route on the first reaches the second's.
//   node two_workstations.js ORVA_HOST ROOT
// Every wait is bounded; both hosts are on 127.0.0.1, the provider on a port the
// system chose.
'use strict';
const path = require('path');
const { within, Host } = require('../../ember/peers/live_support');

const [program, root] = process.argv.slice(2);

async function main() {
  const panels = ['--panels', path.join(root, 'panels')];
  const studio = new Host(program, ['--ember', '0', '--workstation', '3', '--config', path.join(root, 'config'), ...panels]);
  const port = await studio.emberPort();
  // The checked-in second workstation as it is, pointed at the first by the command line.
  const desk = new Host(program, ['--workstation', '12', '--config', path.join(root, 'config', 'ember-consumer'),
    '--ember-provider', `127.0.0.1:${port}`, ...panels]);
  try {
    await desk.line(/host>comp revertive 201 12 state=10 text="PGM"/);
    let from = studio.lines.length;
    desk.send('press 20 Page_3');
    desk.send('press 3 StC_FL_On');
    await studio.line(/host>comp revertive 301 14 state=1/, from);
    await studio.line(/comp>host TP 'colour.background=white' '3' 'StC_FL_Stat'/, from);
    await desk.line(/comp>host TP 'colour.background=white' '3' 'StC_FL_Stat'/);
    from = desk.lines.length;
    studio.send('route 12 3');
    await desk.line(/host>comp revertive 201 12 state=3 text="CAM 3"/, from);
    const codes = [await desk.stop(), await studio.stop()];
    if (codes.some((code) => code !== 0)) throw new Error(`exit statuses ${codes}`);
    console.log('ok   two workstations share the studio over Ember+');
  } finally {
    await desk.stop();
    await studio.stop();
  }
}

within('the whole run', main(), 60000)
  .then(() => process.exit(0))
  .catch((error) => { console.log(`FAIL two workstations: ${error.stack || error}`); process.exit(1); });
