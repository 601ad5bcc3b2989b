// Helpers the peer adapters share.
'use strict';
const assert = require('assert/strict');
const { isDeepStrictEqual } = require('util');

// Every field of `expected` is in `actual` with an equal value (recursively); fields
// `actual` has beyond those are not looked at.
// JSON without the back links to parents that the peers' trees carry.
function shown(value) {
  return JSON.stringify(value, (key, inner) => (key === 'parent' || key === '_parent' ? undefined : inner));
}

// Every field of `expected` is in `actual` with an equal value (recursively); fields
// `actual` has beyond those are not looked at.
function has(actual, expected, where = 'value') {
  if (expected === null || typeof expected !== 'object' || Buffer.isBuffer(expected)) {
    if (!isDeepStrictEqual(actual, expected)) {
      throw new Error(`${where} is ${shown(actual)}, not ${shown(expected)}`);
    }
    return;
  }
  if (actual === null || typeof actual !== 'object') {
    throw new Error(`${where} is ${shown(actual)}, not an object`);
  }
  for (const key of Object.keys(expected)) {
    has(actual[key], expected[key], `${where}.${key}`);
  }
}

// The number a REAL vector's text column names: "1.5r" gives 1.5, "-infr" -Infinity.
function realOf(text) {
  const number = text.slice(0, -1);
  if (number === 'inf') return Infinity;
  if (number === '-inf') return -Infinity;
  return Number(number);
}

module.exports = { has, realOf, shown, assert };
