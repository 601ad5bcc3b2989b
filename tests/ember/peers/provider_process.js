// One peer's provider (live_peers.js) in a process of its own, so that a test can stop
// it (SIGSTOP) and let it go on (SIGCONT) while its connections stay open:
//   fork('provider_process.js', [PEER, PORT])
// It sends {listening: true} once it serves on 127.0.0.1:PORT, and answers each
// {id, routeOf: target} with {id, value}: the source its matrix routes to the target;
// {id, ignoreRoutes: true} makes it ignore consumers' routes from then on;
// {id, setRoute: [target, source]} makes the provider route it itself (a change pushed to
// its consumers); without an id it is not answered, so that a measurement of the change
// reaching the consumers (bench/ember/fanout.js) has no answer to read meanwhile.
'use strict';
const livePeers = require('./live_peers');

const [peerName, port] = process.argv.slice(2);

livePeers[peerName]().provider(Number(port)).then((provider) => {
  process.on('message', (message) => {
    if ('routeOf' in message) process.send({ id: message.id, value: provider.routeOf(message.routeOf) });
    if ('setRoute' in message) {
      provider.setRoute(...message.setRoute);
      if ('id' in message) process.send({ id: message.id });
    }
    if ('ignoreRoutes' in message) {
      provider.ignoreRoutes(message.ignoreRoutes);
      process.send({ id: message.id });
    }
  });
  process.on('disconnect', () => process.exit(0));
  process.send({ listening: true });
}, (error) => {
  console.error(`provider_process: ${error.stack || error}`);
  process.exit(1);
});
