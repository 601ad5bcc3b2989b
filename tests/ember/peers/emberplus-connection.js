// The emberplus-connection side of cross_check.js: how this peer reads S101 bytes,
// the vectors its encoder makes with the tree each one holds, and what it must read
// from the codec's vectors.
'use strict';
const ec = require('emberplus-connection');
const { GetDirectoryImpl, SubscribeImpl, FieldFlags } = require('emberplus-connection/dist/model/Command');
const { ConnectionImpl, ConnectionOperation } = require('emberplus-connection/dist/model/Connection');
const { StreamEntryImpl } = require('emberplus-connection/dist/model/StreamEntry');
const { LabelImpl } = require('emberplus-connection/dist/model/Label');
const { InvocationResultImpl } = require('emberplus-connection/dist/model/InvocationResult');
const { has, realOf, assert } = require('./peer_checks');

const M = ec.Model;
const { Elements, Streams, InvocationResult } = ec.Types.RootType;

// Feeds `bytes` to the peer's S101 codec and decodes every message it delivers: the
// decoded roots, and 'keepAliveRequest' / 'keepAliveResponse', in order. Throws what
// the peer reports.
function read(bytes) {
  const codec = new ec.S101Codec();
  const messages = [];
  const decode = (packet) => {
    const decoded = ec.berDecode(packet);
    if (decoded.errors && decoded.errors.length > 0) throw new Error(decoded.errors.map(String).join('; '));
    messages.push(decoded.value);
  };
  codec.on('emberPacket', decode);
  codec.on('emberStreamPacket', decode);
  codec.on('keepaliveReq', () => messages.push('keepAliveRequest'));
  codec.on('keepaliveResp', () => messages.push('keepAliveResponse'));
  codec.dataIn(bytes);
  if (messages.length === 0) throw new Error('the peer delivered nothing');
  return messages;
}

function framed(root, type = Elements) {
  return Buffer.concat(new ec.S101Codec().encodeBER(ec.berEncode(root, type)));
}

const realParameter = (value) => framed([new M.QualifiedElementImpl('1.1', new M.ParameterImpl(M.ParameterType.Real, undefined, undefined, value))]);

// The peer's vectors: name, S101 bytes, and the codec's text of the tree.
function made() {
  const gain = new M.ParameterImpl(M.ParameterType.Integer, 'gain', undefined, 42, 100, -100, M.ParameterAccess.ReadWrite);
  const matrix = new M.MatrixImpl('mtx', [0, 1], [0, 1, 2], { 0: new ConnectionImpl(0, [1]) }, 'Router',
    M.MatrixType.OneToN, M.MatrixAddressingMode.Linear, 2, 3, undefined, 1, undefined, undefined,
    [new LabelImpl('1.1000', 'Primary')]);
  const connect = new M.MatrixImpl('mtx', undefined, undefined, { 1: new ConnectionImpl(1, [2], ConnectionOperation.Connect) });
  const labels = [];
  for (let i = 0; i < 120; i += 1) {
    labels.push(new M.NumberedTreeNodeImpl(i, new M.ParameterImpl(M.ParameterType.String, `source${i}`, undefined, `Source ${i}`)));
  }
  const rows = [
    { name: 'GetDirectoryOnRoot', bytes: framed({ 0: new M.NumberedTreeNodeImpl(32, new GetDirectoryImpl()) }),
      expect: 'elements[Command 32]' },
    { name: 'GetDirectoryWithFieldMask', bytes: framed({ 0: new M.NumberedTreeNodeImpl(32, new GetDirectoryImpl(FieldFlags.All)) }),
      expect: 'elements[Command 32 {dirFieldMask=-1}]' },
    { name: 'NodeWithContents', bytes: framed([new M.NumberedTreeNodeImpl(1, new M.EmberNodeImpl('root', 'Root node', undefined, true))]),
      expect: 'elements[Node 1 {identifier="root" description="Root node" isOnline=true}]' },
    { name: 'QualifiedSetValue', bytes: framed([new M.QualifiedElementImpl('1.1', gain)]),
      expect: 'elements[Parameter 1.1 {identifier="gain" value=42 minimum=-100 maximum=100 access=3 type=1}]' },
    { name: 'SubscribeOnParameter', bytes: framed([new M.QualifiedElementImpl('1.1', new M.ParameterImpl(M.ParameterType.Integer), { 0: new M.NumberedTreeNodeImpl(30, new SubscribeImpl()) })]),
      expect: 'elements[Parameter 1.1 {type=1} children[Command 30]]' },
    { name: 'StringBooleanValues', bytes: framed([
        new M.QualifiedElementImpl('3.1', new M.ParameterImpl(M.ParameterType.String, 'label', undefined, 'Cam 1', undefined, undefined, M.ParameterAccess.Read)),
        new M.QualifiedElementImpl('3.2', new M.ParameterImpl(M.ParameterType.Boolean, 'gpo', undefined, true, undefined, undefined, M.ParameterAccess.ReadWrite))]),
      expect: 'elements[Parameter 3.1 {identifier="label" value="Cam 1" access=1 type=3} Parameter 3.2 {identifier="gpo" value=true access=3 type=4}]' },
    { name: 'MatrixWithLabels', bytes: framed([new M.QualifiedElementImpl('1.4', matrix)]),
      expect: 'elements[Matrix 1.4 {identifier="mtx" description="Router" type=0 addressingMode=0 targetCount=2 sourceCount=3 maximumConnectsPerTarget=1 labels=[1.1000 "Primary"]} targets[0 1] sources[0 1 2] connections[0<-1]]' },
    { name: 'MatrixConnect', bytes: framed([new M.QualifiedElementImpl('1.4', connect)]),
      expect: 'elements[Matrix 1.4 {identifier="mtx"} connections[1<-2 op=1]]' },
    { name: 'StreamEntries', bytes: framed([new StreamEntryImpl(5, { type: M.ParameterType.Real, value: -12.5 }), new StreamEntryImpl(6, { type: M.ParameterType.Integer, value: 3 })], Streams),
      expect: 'streams[5=-12.5r 6=3]' },
    { name: 'InvocationResult', bytes: framed(new InvocationResultImpl(7, true, [{ type: M.ParameterType.Integer, value: 42 }]), InvocationResult),
      expect: 'invocationResult {invocationId=7 success=true result=[42]}' },
    { name: 'SeveralPackets', bytes: framed([new M.QualifiedElementImpl('1.2', new M.EmberNodeImpl(), labels)]),
      expect: `elements[Node 1.2 children[${labels.map((_, i) => `Parameter ${i} {identifier="source${i}" value="Source ${i}" type=3}`).join(' ')}]]` },
    { name: 'KeepAliveRequest', bytes: new ec.S101Codec().keepAliveRequest(), expect: 'keepAliveRequest' },
    { name: 'KeepAliveResponse', bytes: new ec.S101Codec().keepAliveResponse(), expect: 'keepAliveResponse' },
  ];
  // Exponents beyond one octet come with a preamble that announces one octet; the codec
  // reads them when the mantissa then comes out too wide (-1e-300, the largest double).
  // With a short mantissa the bytes read as another value, as 2^-1022 (80 FC 02 01,
  // read as 0.0626...), so such values are not in this list.
  for (const value of [1.5, 2.25, -2.5, 1024, 1.9921875, 0.1, -1e-300, 123456.789, Number.MAX_VALUE, Infinity, -Infinity]) {
    rows.push({ name: `Real ${value}`, bytes: realParameter(value), expect: `elements[Parameter 1.1 {value=${String(value).toLowerCase().replace('infinity', 'inf')}r type=2}]` });
  }
  return rows;
}

// The first element of the only message.
function element(messages) {
  assert.equal(messages.length, 1);
  return Object.values(messages[0])[0];
}

// What the peer must read from the codec's vectors.
const checks = {
  GetDirectoryOnRoot: (m) => has(element(m), { number: 32, contents: { type: 'COMMAND', number: 32 } }),
  GetDirectoryWithFieldMask: (m) => has(element(m), { contents: { number: 32, dirFieldMask: 'ALL' } }),
  QualifiedGetDirectoryEchoingContents: (m) => has(element(m), { path: '1', contents: { identifier: 'root' }, children: { 32: { contents: { type: 'COMMAND', number: 32 } } } }),
  IntegerParameter: (m) => has(element(m), { number: 1, contents: { parameterType: 'INTEGER', identifier: 'gain', value: 5, minimum: -100, maximum: 100, access: 'READ_WRITE' } }),
  NodeWithContents: (m) => has(element(m), { number: 1, contents: { type: 'NODE', identifier: 'root', description: 'Root node', isOnline: true } }),
  QualifiedSetValue: (m) => has(element(m), { path: '1.1', contents: { type: 'PARAMETER', parameterType: 'INTEGER', identifier: 'gain', value: 42, minimum: -100, maximum: 100, access: 'READ_WRITE' } }),
  NestedSetValue: (m) => has(element(m), { number: 1, children: { 1: { number: 1, contents: { value: 42, parameterType: 'INTEGER' } } } }),
  RealValue: (m) => has(element(m), { number: 2, contents: { parameterType: 'REAL', value: 1.5 } }),
  StringBooleanOctetsValues: (m) => has(Object.values(m[0]).map((e) => [e.path, e.contents.value]), [['3.1', 'OK'], ['3.2', true], ['3.3', Buffer.from([0])]]),
  Subscribe: (m) => has(element(m), { path: '1.1', children: { 30: { contents: { type: 'COMMAND', number: 30 } } } }),
  MatrixDirectory: (m) => has(element(m), { path: '1.4', children: {}, contents: { identifier: 'mtx', matrixType: 'ONE_TO_N', addressingMode: 'LINEAR', targetCount: 2, sourceCount: 3, targets: [0, 1], sources: [0, 1, 2], connections: { 0: { target: 0, sources: [1] } } } }),
  MatrixAnswerWithoutDisposition: (m) => has(element(m), { path: '1.4', contents: { identifier: 'mtx', connections: { 1: { target: 1, sources: [2] } } } }),
  MatrixLabels: (m) => has(element(m), { path: '1', contents: { identifier: 'router', description: 'Studio router', targetCount: 4, sourceCount: 8, maximumConnectsPerTarget: 1, labels: [{ basePath: '1.1000', description: 'Primary' }] } }),
  EnumParameter: (m) => has(element(m), { number: 3, contents: { parameterType: 'ENUM', identifier: 'mode', value: 1, enumeration: 'off\non' } }),
  StreamParameter: (m) => has(element(m), { path: '2.4', contents: { parameterType: 'REAL', value: -12.5, access: 'READ', streamIdentifier: 5, streamDescriptor: { format: 'Float64BE', offset: 8 } } }),
  StreamEntries: (m) => has(m, [[{ identifier: 5, value: { type: 'REAL', value: 1.5 } }]]),
  FunctionInvoke: (m) => has(element(m), { number: 5, contents: { identifier: 'add', args: [{ type: 'INTEGER', name: 'a' }, { type: 'STRING' }], result: [{ type: 'INTEGER', name: 'sum' }] }, children: { 33: { contents: { invocation: { id: 7, args: [{ type: 'INTEGER', value: 1 }, { type: 'STRING', value: 'x' }] } } } } }),
  InvocationResult: (m) => has(m, [{ id: 7, success: true, result: [{ type: 'INTEGER', value: 42 }] }]),
  EmptyChildren: (m) => has(element(m), { number: 2, children: {} }),
  KeepAliveRequest: (m) => has(m, ['keepAliveRequest']),
  KeepAliveResponse: (m) => has(m, ['keepAliveResponse']),
  LargeTree: (m) => {
    const children = Object.values(element(m).children);
    assert.equal(children.length, 300);
    has(children[299], { number: 299, contents: { identifier: 'label299', value: 'Source 299' } });
  },
};

// The parameter value the peer read from a REAL vector.
const realValue = (m) => element(m).contents.value;

// Vectors of the codec this peer cannot read, and why.
const refuses = {
  Unsubscribe: 'a matrix without contents is refused ("required property contents")',
  MatrixAnswerModified: 'a matrix without contents is refused',
  MatrixConnectOperation: 'a matrix without contents is refused',
};

// REAL vectors this peer reads as another value.
const misreads = {
  // The convention's exponent is taken as the IEEE exponent, so a subnormal comes back wrong.
  'REAL SmallestSubnormal': -1.596672247627776e+293,
};

// GetDirectory on the matrix at `path` (dotted), framed by the peer.
const matrixListingRequest = (path) => framed([new M.QualifiedElementImpl(path, new M.MatrixImpl('matrix'),
  { 0: new M.NumberedTreeNodeImpl(32, new GetDirectoryImpl()) })]);

// A keep-alive request, framed by the peer.
const keepAliveRequest = () => new ec.S101Codec().keepAliveRequest();

module.exports = { read, made, checks, realValue, refuses, misreads, matrixListingRequest, keepAliveRequest };
