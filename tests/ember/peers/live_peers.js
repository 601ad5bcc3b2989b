// Each peer's consumer and provider behind one shape, for the live tests
// (studio_provider.js, studio_consumer.js).
//
// consumer(port) connects and gives:
//   walk()                   every element, listed with getDirectory level by level (not
//                            getElementByPath): [{path, kind, identifier, description,
//                            value, access, enumeration, isOnline, targetCount,
//                            sourceCount, targets, sources, labels, connections}]
//   value(path)              the value the consumer holds now
//   online(path)             the isOnline the consumer holds now for a node
//   source(path, target)     the source it holds for a matrix target now
//   setValue(path, value)    the value the provider answered with
//   route(path, target, src) the sources the provider answered with for the target (src a
//                            number or a list of them)
//   close()
//   disconnected             a promise, resolved when the provider ends the connection
// provider(port) serves a small studio (a 16 x 16 matrix at 1.1 with 12 <- 10, strings
// at 2.1 "0", booleans 3.1 to 3.48, of which the inputs readOnlyPoints are read-only: a
// consumer's write to one is refused) and gives routeOf(target), boolean(path),
// setRoute(target, source) and setBoolean(path, state) (its own changes, pushed to its
// consumers), lockTarget(target, on) (a consumer's take of a locked target is answered
// with the sources that stay and the disposition locked), and stop().
'use strict';
const { within } = require('./live_support');

const readOnlyPoints = [39, 40];
const access = (value) => ({ 1: 'read', 3: 'readWrite', read: 'read', readWrite: 'readWrite', READ: 'read', READ_WRITE: 'readWrite' }[value] || value);

function emberplusConnection() {
  const ec = require('emberplus-connection');
  const M = ec.Model;
  const { ConnectionImpl, ConnectionOperation, ConnectionDisposition } = require('emberplus-connection/dist/model/Connection');
  const kindOf = { NODE: 'node', PARAMETER: 'parameter', MATRIX: 'matrix' };

  async function consumer(port) {
    const client = new ec.EmberClient('127.0.0.1', port, 3000);
    client.on('error', () => {});
    const disconnected = new Promise((resolve) => client.once('disconnected', resolve));
    const failed = await within('connect', client.connect());
    if (failed) throw failed;
    const at = (path) => {
      let nodes = client.tree;
      let element;
      for (const number of path.split('.').map(Number)) {
        element = nodes[number];
        if (!element) return undefined;
        nodes = element.children || {};
      }
      return element;
    };
    const answer = async (request) => within('the provider\'s answer', (await request).response, 3500);
    return {
      async walk() {
        const found = [];
        await answer(client.getDirectory(client.tree));
        const visit = async (element, path) => {
          const contents = element.contents;
          const kind = kindOf[contents.type] || contents.type;
          if (kind !== 'parameter') await answer(client.getDirectory(element));
          found.push({ path, kind, identifier: contents.identifier, description: contents.description, value: contents.value,
            access: access(contents.access), enumeration: contents.enumeration, isOnline: contents.isOnline,
            targetCount: contents.targetCount, sourceCount: contents.sourceCount, targets: contents.targets, sources: contents.sources,
            labels: (contents.labels || []).map((label) => ({ basePath: label.basePath, description: label.description })),
            connections: contents.connections && Object.values(contents.connections).map((c) => [c.target, c.sources || []]) });
          for (const child of Object.values(element.children || {})) await visit(child, `${path}.${child.number}`);
        };
        for (const top of Object.values(client.tree)) await visit(top, String(top.number));
        return found;
      },
      value: (path) => at(path)?.contents.value,
      online: (path) => at(path)?.contents.isOnline,
      source: (path, target) => (at(path)?.contents.connections?.[target]?.sources || [])[0],
      async setValue(path, value) {
        return (await answer(client.setValue(at(path), value))).contents.value;
      },
      async route(path, target, source) {
        const matrix = await answer(client.matrixSetConnection(at(path), target, [source].flat()));
        return matrix.contents.connections[target].sources;
      },
      close: () => client.disconnect().catch(() => {}),
      disconnected,
    };
  }

  async function provider(port) {
    const matrix = new M.MatrixImpl('matrix', undefined, undefined, { 12: new ConnectionImpl(12, [10]) }, 'router',
      M.MatrixType.OneToN, M.MatrixAddressingMode.Linear, 16, 16);
    const strings = { 1: new M.NumberedTreeNodeImpl(1, new M.ParameterImpl(M.ParameterType.String, 'slot1', undefined, '0',
      undefined, undefined, M.ParameterAccess.ReadWrite)) };
    const booleans = {};
    for (let point = 1; point <= 48; point += 1) {
      booleans[point] = new M.NumberedTreeNodeImpl(point, new M.ParameterImpl(M.ParameterType.Boolean, `point${point}`,
        undefined, false, undefined, undefined, readOnlyPoints.includes(point) ? M.ParameterAccess.Read : M.ParameterAccess.ReadWrite));
    }
    const node = (number, identifier, children) => {
      const made = new M.NumberedTreeNodeImpl(number, new M.EmberNodeImpl(identifier), children);
      for (const child of Object.values(children)) child.parent = made;
      return made;
    };
    const tree = {
      1: node(1, 'router', { 1: new M.NumberedTreeNodeImpl(1, matrix) }),
      2: node(2, 'info', strings),
      3: node(3, 'gpi', booleans),
    };
    const server = new ec.EmberServer(port, '127.0.0.1');
    server.on('error', () => {});
    server.on('clientError', () => {});
    // A refused write is answered with the value that stays.
    server.onSetValue = async (parameter, value) => {
      if (parameter.contents.access !== M.ParameterAccess.ReadWrite) return false;
      server.update(parameter, { value });
      return true;
    };
    let ignoring = false;
    const locked = new Set();
    server.onMatrixOperation = async (target, connections) => {
      if (ignoring) return;
      for (const connection of Object.values(connections)) {
        if (!locked.has(connection.target)) {
          server.updateMatrixConnection(target, connection);
          continue;
        }
        // The server sends the connection it holds: it carries the lock while it answers.
        const held = target.contents.connections[connection.target];
        held.disposition = ConnectionDisposition.Locked;
        server.updateMatrixConnection(target, new ConnectionImpl(connection.target, held.sources, ConnectionOperation.Absolute));
        delete held.disposition;
      }
    };
    await within('the provider listening', server.init(tree));
    const matrixNode = server.getElementByPath('1.1');
    return {
      routeOf: (target) => (matrixNode.contents.connections[target]?.sources || [])[0],
      boolean: (path) => server.getElementByPath(path).contents.value,
      setRoute: (target, source) => server.updateMatrixConnection(matrixNode, new ConnectionImpl(target, [source], ConnectionOperation.Absolute)),
      setBoolean: (path, state) => server.update(server.getElementByPath(path), { value: state }),
      ignoreRoutes: (on) => { ignoring = on; },
      lockTarget: (target, on) => { if (on) locked.add(target); else locked.delete(target); },
      // discard() leaves the connections open: end them too, as a provider that dies would.
      stop: async () => {
        const clients = [...server._clients];
        server.discard();
        await Promise.all(clients.map((client) => client.disconnect().catch(() => {})));
      },
    };
  }
  return { consumer, provider };
}

function nodeEmberplus() {
  const ne = require('node-emberplus');
  const L = ne.EmberLib;

  async function consumer(port) {
    const client = new ne.EmberClient({ host: '127.0.0.1', port });
    client.on('error', () => {});
    await within('connect', client.connectAsync());
    // The client itself says nothing when the provider closes: its TCP socket does.
    const disconnected = new Promise((resolve) => client.socket.socket.once('close', resolve));
    const at = (path) => client.root.getElementByPath(path);
    return {
      async walk() {
        const found = [];
        await within('root listing', client.getDirectoryAsync());
        const visit = async (element) => {
          const path = element.getPath();
          const kind = element.isMatrix() ? 'matrix' : element.isParameter() ? 'parameter' : 'node';
          if (kind !== 'parameter') await within(`listing ${path}`, client.getDirectoryAsync(element));
          const now = at(path);
          const contents = now.contents || {};
          found.push({ path, kind, identifier: contents.identifier, description: contents.description, value: contents.value,
            access: access(contents.access), enumeration: contents.enumeration, isOnline: contents.isOnline,
            targetCount: contents.targetCount, sourceCount: contents.sourceCount, targets: now.targets, sources: now.sources,
            labels: (contents.labels || []).map((label) => ({ basePath: label.basePath, description: label.description })),
            connections: now.connections && Object.values(now.connections).map((c) => [c.target, c.sources || []]) });
          for (const child of now.getChildren() || []) await visit(child);
        };
        for (const top of client.root.getChildren() || []) await visit(top);
        return found;
      },
      value: (path) => at(path)?.contents.value,
      online: (path) => at(path)?.contents.isOnline,
      source: (path, target) => (at(path)?.connections?.[target]?.sources || [])[0],
      async setValue(path, value) {
        const type = typeof value === 'boolean' ? L.ParameterType.boolean : L.ParameterType.string;
        const answered = await within('setValue', client.setValueAsync(at(path), value, type), 3500);
        return answered.getElementByPath ? (answered.getElementByPath(path) || answered).contents.value : answered.contents.value;
      },
      async route(path, target, source) {
        const matrix = await within('matrixConnect', client.matrixConnectAsync(at(path), target, [source].flat()), 3500);
        return matrix.connections[target].sources;
      },
      close: () => client.disconnectAsync().catch(() => {}),
      disconnected,
    };
  }

  async function provider(port) {
    const booleans = [];
    for (let point = 1; point <= 48; point += 1) {
      booleans.push({ number: point, identifier: `point${point}`, value: false, type: 'boolean',
        access: readOnlyPoints.includes(point) ? 'read' : 'readWrite' });
    }
    const tree = ne.EmberServer.createTreeFromJSON([
      { number: 1, identifier: 'router', children: [{ number: 1, identifier: 'matrix', type: 'oneToN', mode: 'linear',
        targetCount: 16, sourceCount: 16, connections: { 12: { target: 12, sources: [10] } } }] },
      { number: 2, identifier: 'info', children: [{ number: 1, identifier: 'slot1', value: '0', type: 'string', access: 'readWrite' }] },
      { number: 3, identifier: 'gpi', children: booleans },
    ]);
    const server = new ne.EmberServer({ host: '127.0.0.1', port, tree });
    server.on('error', () => {});
    // A consumer's matrix connections can be ignored (its own, with no socket, never).
    let ignoring = false;
    const handlers = server._handlers;
    const handleConnections = handlers.handleMatrixConnections.bind(handlers);
    handlers.handleMatrixConnections = (client, ...rest) => (ignoring && client && client.socket ? undefined : handleConnections(client, ...rest));
    await within('the provider listening', server.listen());
    return {
      routeOf: (target) => (server.tree.getElementByPath('1.1').connections[target]?.sources || [])[0],
      boolean: (path) => server.tree.getElementByPath(path).contents.value,
      setRoute: (target, source) => server.matrixSet('1.1', target, [source]),
      setBoolean: (path, state) => server.setValue(server.tree.getElementByPath(path), state),
      ignoreRoutes: (on) => { ignoring = on; },
      // The server's own lock of a connection: its answer to a take is the disposition locked.
      lockTarget: (target, on) => {
        const connection = server.tree.getElementByPath('1.1').connections[target];
        if (on) connection.lock(); else connection.unlock();
      },
      // closeAsync() waits for the connections to end: end them too, as a provider that dies would.
      stop: async () => {
        const clients = [...server.clients];
        const closed = server.closeAsync();
        await Promise.all(clients.map((client) => client.disconnectAsync().catch(() => {})));
        await closed;
      },
    };
  }
  return { consumer, provider };
}

module.exports = { 'emberplus-connection': emberplusConnection, 'node-emberplus': nodeEmberplus, readOnlyPoints };
