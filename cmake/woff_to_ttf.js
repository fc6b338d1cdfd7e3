// Rebuilds the TrueType/OpenType file held in a WOFF 1.0 file: Qt reads only the former on
// every system. Usage: node woff_to_ttf.js input.woff output.ttf
'use strict';
const fs = require('fs');
const zlib = require('zlib');

function convert(woff) {
  if (woff.readUInt32BE(0) !== 0x774f4646) throw new Error('not a WOFF 1.0 file');
  const flavor = woff.readUInt32BE(4);
  const numTables = woff.readUInt16BE(12);
  const tables = [];
  for (let i = 0; i < numTables; ++i) {
    const at = 44 + i * 20;
    const entry = {
      tag: woff.readUInt32BE(at), offset: woff.readUInt32BE(at + 4), compLength: woff.readUInt32BE(at + 8),
      origLength: woff.readUInt32BE(at + 12), checksum: woff.readUInt32BE(at + 16),
    };
    const stored = woff.subarray(entry.offset, entry.offset + entry.compLength);
    entry.data = entry.compLength < entry.origLength ? zlib.inflateSync(stored) : Buffer.from(stored);
    if (entry.data.length !== entry.origLength) throw new Error('table of the wrong length');
    tables.push(entry);
  }
  tables.sort((a, b) => a.tag - b.tag);
  let power = 1, selector = 0;
  while (power * 2 <= numTables) { power *= 2; ++selector; }
  const headerLength = 12 + numTables * 16;
  const padded = (n) => (n + 3) & ~3;
  const total = tables.reduce((sum, t) => sum + padded(t.origLength), headerLength);
  const out = Buffer.alloc(total);
  out.writeUInt32BE(flavor, 0);
  out.writeUInt16BE(numTables, 4);
  out.writeUInt16BE(power * 16, 6);
  out.writeUInt16BE(selector, 8);
  out.writeUInt16BE(numTables * 16 - power * 16, 10);
  let offset = headerLength, headOffset = -1;
  tables.forEach((t, i) => {
    const record = 12 + i * 16;
    out.writeUInt32BE(t.tag, record);
    out.writeUInt32BE(t.checksum, record + 4);
    out.writeUInt32BE(offset, record + 8);
    out.writeUInt32BE(t.origLength, record + 12);
    t.data.copy(out, offset);
    if (t.tag === 0x68656164) headOffset = offset;  // 'head'
    offset += padded(t.origLength);
  });
  if (headOffset >= 0) {
    // The whole-file checksum changes with the layout: recompute head.checkSumAdjustment.
    out.writeUInt32BE(0, headOffset + 8);
    let sum = 0;
    for (let i = 0; i < out.length; i += 4) sum = (sum + out.readUInt32BE(i)) >>> 0;
    out.writeUInt32BE((0xb1b0afba - sum) >>> 0, headOffset + 8);
  }
  return out;
}

const [input, output] = process.argv.slice(2);
fs.writeFileSync(output, convert(fs.readFileSync(input)));
