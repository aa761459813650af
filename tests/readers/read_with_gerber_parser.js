// Reads a Gerber file with the npm package gerber-parser and prints what it
// saw, one event a line, for the reader tests to check:
//   tool <code> <shape> <param>,<param>...
//   set <property> <value>
//   level <level> <value>
//   op <operation> <x> <y>        coordinates in the file's units
//   warning <line> <message>
//   done                          the parser's own end-of-file event
//   other <event as JSON>         anything else
// Usage: node read_with_gerber_parser.js FILE
'use strict';

const fs = require('fs');
const gerberParser = require('gerber-parser');

const lines = [];
const parser = gerberParser();
parser.on('warning', (warning) => lines.push(`warning ${warning.line} ${warning.message}`));
parser.on('error', (error) => {
  process.stderr.write(`gerber-parser error: ${error.message}\n`);
  process.exitCode = 3;
});
parser.on('data', (event) => {
  switch (event.type) {
    case 'tool':
      lines.push(`tool ${event.code} ${event.tool.shape} ${event.tool.params.join(',')}`);
      break;
    case 'set':
      lines.push(`set ${event.prop} ${event.value}`);
      break;
    case 'level':
      lines.push(`level ${event.level} ${event.value}`);
      break;
    case 'op':
      lines.push(`op ${event.op} ${event.coord.x} ${event.coord.y}`);
      break;
    case 'done':
      lines.push('done');
      break;
    default:
      lines.push(`other ${JSON.stringify(event)}`);
  }
});
parser.on('end', () => process.stdout.write(lines.join('\n') + '\n'));
// Bytes as they are: latin1 maps each byte to one character.
parser.write(fs.readFileSync(process.argv[2], 'latin1'));
parser.end();
