// Reads a Gerber file with the npm package @tracespace/parser, a strict
// reader of the current format, and prints its syntax tree, one node a line,
// for the reader tests to check:
//   format <integer digits> <decimal digits> <zero suppression> <mode>
//   units <units>
//   tool <code> <shape> <diameter>
//   flash <x> <y>                 coordinates as the digits written
//   done                          an end of file it recognised (M02*)
//   unimplemented <block>         a block it does not know
//   toolChange <code>             an aperture selected
//   <type>                        any other node (comment, ...)
// Usage: node read_with_tracespace.js FILE
'use strict';

const fs = require('fs');
const {createParser} = require('@tracespace/parser');

const parser = createParser();
// Bytes as they are: latin1 maps each byte to one character.
parser.feed(fs.readFileSync(process.argv[2], 'latin1'));
const lines = [];
for (const node of parser.results().children) {
  switch (node.type) {
    case 'coordinateFormat':
      lines.push(`format ${node.format[0]} ${node.format[1]} ${node.zeroSuppression} ${node.mode}`);
      break;
    case 'units':
      lines.push(`units ${node.units}`);
      break;
    case 'toolDefinition':
      lines.push(`tool ${node.code} ${node.shape.type} ${node.shape.diameter}`);
      break;
    case 'graphic':
      lines.push(node.graphic === 'shape'
                     ? `flash ${node.coordinates.x} ${node.coordinates.y}`
                     : `graphic ${node.graphic} ${JSON.stringify(node.coordinates)}`);
      break;
    case 'toolChange':
      lines.push(`toolChange ${node.code}`);
      break;
    case 'unimplemented':
      lines.push(`unimplemented ${node.value}`);
      break;
    default:
      lines.push(node.type);
  }
}
process.stdout.write(lines.join('\n') + '\n');
