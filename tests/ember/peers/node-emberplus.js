// The node-emberplus side of cross_check.js: how this peer reads S101 bytes, the
// vectors its encoder makes with the tree each one holds, and what it must read from
// the codec's vectors.
'use strict';
const ne = require('node-emberplus');
const { S101Codec } = require('node-emberplus/lib/socket/s101.codec');
const { ExtendedWriter } = require('node-emberplus/lib/ber');
const { MatrixConnection } = require('node-emberplus/lib/common/matrix/matrix-connection');
const { MatrixOperation } = require('node-emberplus/lib/common/matrix/matrix-operation');
const { MatrixType } = require('node-emberplus/lib/common/matrix/matrix-type');
const { MatrixMode } = require('node-emberplus/lib/common/matrix/matrix-mode');
const { has, realOf, assert } = require('./peer_checks');

const L = ne.EmberLib;

// Feeds `bytes` to the peer's S101 codec and decodes every message it delivers: the
// decoded roots (as the peer's toJSON), and 'keepAliveRequest' / 'keepAliveResponse',
// in order. Throws what the peer reports.
function read(bytes) {
  const codec = new S101Codec();
  const messages = [];
  codec.on('emberPacket', (packet) => messages.push(L.decodeBuffer(packet).toJSON()));
  codec.on('keepAliveReq', () => messages.push('keepAliveRequest'));
  codec.on('keepAliveResp', () => messages.push('keepAliveResponse'));
  codec.dataIn(bytes);
  if (messages.length === 0) throw new Error('the peer delivered nothing');
  return messages;
}

// A root holding `elements`, encoded and framed by the peer.
function framed(...elements) {
  const root = new L.TreeNode();
  for (const element of elements) root.addElement(element);
  const writer = new ExtendedWriter();
  root.encode(writer);
  return Buffer.concat(new S101Codec().encodeBER(writer.buffer));
}

function parameter(make, type, value, fields = {}) {
  const made = make(type, value);
  Object.assign(made, fields);
  return made;
}

// The peer's vectors: name, S101 bytes, and the codec's text of the tree.
function made() {
  const rootNode = new L.Node(1, 'root');
  rootNode.description = 'Root node';
  const withChild = new L.Node(1, 'root');
  withChild.addChild(parameter((t, v) => new L.Parameter(2, t, v), L.ParameterType.integer, 5,
    { identifier: 'gain', minimum: -100, maximum: 100, access: L.ParameterAccess.readWrite }));
  const matrix = new L.QualifiedMatrix('1.4', 'mtx', MatrixType.oneToN, MatrixMode.linear);
  matrix.targetCount = 2;
  matrix.sourceCount = 3;
  matrix.labels = [new L.Label('1.1000', 'Primary')];
  const take = new MatrixConnection(1);
  take.setSources([2]);
  take.operation = MatrixOperation.connect;
  const request = new L.QualifiedMatrix('1.4');
  request.connections = { 1: take };
  const large = new L.QualifiedNode('1.2');
  for (let i = 0; i < 120; i += 1) {
    large.addChild(parameter((t, v) => new L.Parameter(i, t, v), L.ParameterType.string, `Source ${i}`, { identifier: `source${i}` }));
  }
  const rows = [
    { name: 'GetDirectoryOnRoot', bytes: framed(new L.Command(32)), expect: 'elements[Command 32 {dirFieldMask=-1}]' },
    { name: 'NodeWithContents', bytes: framed(rootNode), expect: 'elements[Node 1 {identifier="root" description="Root node" isOnline=true}]' },
    { name: 'NodeWithParameter', bytes: framed(withChild),
      expect: 'elements[Node 1 {identifier="root" isOnline=true} children[Parameter 2 {identifier="gain" value=5 minimum=-100 maximum=100 access=3 type=1}]]' },
    { name: 'QualifiedSetValue', bytes: framed(new L.QualifiedParameter('1.1', L.ParameterType.integer, 42)),
      expect: 'elements[Parameter 1.1 {value=42 type=1}]' },
    { name: 'StringBooleanValues', bytes: framed(new L.QualifiedParameter('3.1', L.ParameterType.string, 'Cam 1'),
      new L.QualifiedParameter('3.2', L.ParameterType.boolean, true)),
      expect: 'elements[Parameter 3.1 {value="Cam 1" type=3} Parameter 3.2 {value=true type=4}]' },
    { name: 'MatrixWithLabels', bytes: framed(matrix),
      expect: 'elements[Matrix 1.4 {identifier="mtx" type=0 addressingMode=0 targetCount=2 sourceCount=3 labels=[1.1000 "Primary"]} connections[]]' },
    { name: 'MatrixConnect', bytes: framed(request), expect: 'elements[Matrix 1.4 connections[1<-2 op=1]]' },
    { name: 'SeveralPackets', bytes: framed(large),
      expect: `elements[Node 1.2 children[${Array.from({ length: 120 }, (_, i) => `Parameter ${i} {identifier="source${i}" value="Source ${i}" type=3}`).join(' ')}]]` },
    { name: 'KeepAliveRequest', bytes: new S101Codec().keepAliveRequest(), expect: 'keepAliveRequest' },
    { name: 'KeepAliveResponse', bytes: new S101Codec().keepAliveResponse(), expect: 'keepAliveResponse' },
  ];
  // The peer writes the full 53-bit significand (1.5 as 80 00 18 00 00 00 00 00 00),
  // and exponents beyond one octet under a preamble that announces one.
  for (const value of [1.5, 2.25, -2.5, 1024, 0.1, -1e-300, 123456.789, Number.MAX_VALUE, 2.2250738585072014e-308]) {
    rows.push({ name: `Real ${value}`, bytes: framed(new L.QualifiedParameter('1.1', L.ParameterType.real, value)),
      expect: `elements[Parameter 1.1 {value=${value}r type=2}]` });
  }
  return rows;
}

function element(messages) {
  assert.equal(messages.length, 1);
  return messages[0].elements[0];
}

// What the peer must read from the codec's vectors.
const checks = {
  GetDirectoryOnRoot: (m) => has(element(m), { number: 32, fieldFlags: 0 }),
  GetDirectoryWithFieldMask: (m) => has(element(m), { number: 32, fieldFlags: -1 }),
  NodeWithContents: (m) => has(element(m), { nodeType: 'Node', number: 1, identifier: 'root', description: 'Root node', isOnline: true }),
  QualifiedGetDirectoryEchoingContents: (m) => has(element(m), { nodeType: 'QualifiedNode', path: '1', identifier: 'root', children: [{ number: 32 }] }),
  IntegerParameter: (m) => has(element(m), { nodeType: 'Parameter', number: 1, identifier: 'gain', value: 5, minimum: -100, maximum: 100, access: 'readWrite', type: 'integer' }),
  QualifiedSetValue: (m) => has(element(m), { nodeType: 'QualifiedParameter', path: '1.1', identifier: 'gain', value: 42, minimum: -100, maximum: 100, access: 'readWrite', type: 'integer' }),
  NestedSetValue: (m) => has(element(m), { nodeType: 'Node', number: 1, children: [{ nodeType: 'Parameter', path: '1.1', value: 42, type: 'integer' }] }),
  // Without a type field the peer calls any parameter a string one.
  RealValue: (m) => has(element(m), { number: 2, value: 1.5, type: 'string' }),
  StringBooleanOctetsValues: (m) => has(m[0].elements.map((e) => [e.path, e.value]), [['3.1', 'OK'], ['3.2', true], ['3.3', Buffer.from([0])]]),
  Subscribe: (m) => has(element(m), { nodeType: 'QualifiedParameter', path: '1.1', children: [{ number: 30 }] }),
  // Its matrices have no children: the command inside is dropped.
  Unsubscribe: (m) => has(element(m), { path: '1.4', children: undefined, connections: {} }),
  MatrixDirectory: (m) => has(element(m), { path: '1.4', identifier: 'mtx', type: 'oneToN', mode: 'linear', targetCount: 2, sourceCount: 3, targets: [0, 1], sources: [0, 1, 2], connections: { 0: { target: 0, sources: [1] } } }),
  MatrixAnswerWithoutDisposition: (m) => has(element(m), { path: '1.4', identifier: 'mtx', connections: { 1: { target: 1, sources: [2] } } }),
  MatrixAnswerModified: (m) => has(element(m), { path: '0.2', connections: { 1: { target: 1, sources: [2] } } }),
  MatrixConnectOperation: (m) => has(element(m), { path: '4', connections: { 0: { target: 0, sources: [] } } }),
  MatrixLabels: (m) => has(element(m), { path: '1', identifier: 'router', description: 'Studio router', targetCount: 4, sourceCount: 8, maximumConnectsPerTarget: 1, labels: [{ basePath: '1.1000', description: 'Primary' }] }),
  EnumParameter: (m) => has(element(m), { number: 3, identifier: 'mode', value: 1, enumeration: 'off\non', type: 'enum', enumMap: [{ key: 'off', value: 0 }, { key: 'on', value: 1 }] }),
  StreamParameter: (m) => has(element(m), { path: '2.4', identifier: 'meter', value: -12.5, access: 'read', type: 'real', streamIdentifier: 5, streamDescriptor: { format: 22, offset: 8 } }),
  FunctionInvoke: (m) => has(element(m), { nodeType: 'Function', number: 5, children: [{ number: 33, invocation: { id: 7, arguments: [{ type: 'integer', value: 1 }, { type: 'string', value: 'x' }] } }] }),
  InvocationResult: (m) => has(m, [{ invocationId: 7, success: true, result: [{ type: 'integer', value: 42 }] }]),
  EmptyChildren: (m) => has(element(m), { nodeType: 'Node', number: 2 }),
  KeepAliveRequest: (m) => has(m, ['keepAliveRequest']),
  KeepAliveResponse: (m) => has(m, ['keepAliveResponse']),
  LargeTree: (m) => {
    const { children } = element(m);
    assert.equal(children.length, 300);
    has(children[299], { number: 299, path: '1.2.299', identifier: 'label299', value: 'Source 299' });
  },
};

// The parameter value the peer read from a REAL vector.
const realValue = (m) => element(m).value;

// Vectors of the codec this peer cannot read, and why.
const refuses = {
  StreamEntries: 'its decoder has no stream collections ("Unimplemented EmBER type [APPLICATION 6]")',
};

// REAL vectors this peer reads as another value.
const misreads = {
  // The convention's exponent is taken as the IEEE exponent, so a subnormal comes back wrong.
  'REAL SmallestSubnormal': -1.596672247627776e+293,
};

// GetDirectory on the matrix at `path` (dotted), framed by the peer.
function matrixListingRequest(path) {
  const writer = new ExtendedWriter();
  new L.QualifiedMatrix(path).getDirectory().encode(writer);
  return Buffer.concat(new S101Codec().encodeBER(writer.buffer));
}

// A keep-alive request, framed by the peer.
const keepAliveRequest = () => new S101Codec().keepAliveRequest();

module.exports = { read, made, checks, realValue, refuses, misreads, matrixListingRequest, keepAliveRequest };
