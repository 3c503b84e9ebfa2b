import zlib from 'node:zlib';

// A deterministic Markdown document of about `bytes` bytes mixing the block
// kinds people write: headings, paragraphs with inline marks, lists, task
// lists, tables, code, quotes and math.
export function makeDocument(bytes = 1024 * 1024) {
  const parts = [];
  let size = 0;
  for (let i = 0; size < bytes; i++) {
    const section = [
      `## Section ${i}\n`,
      `Paragraph ${i} with *emphasis*, **strong text**, \`inline code\`, a [link](https://example.com/${i}) and math $x_${i}^2$. ` +
        'Lorem ipsum dolor sit amet, consectetur adipiscing elit, sed do eiusmod tempor incididunt ut labore et dolore magna aliqua.\n',
      `- item one of ${i}\n- item two\n  - nested item\n`,
      `- [ ] open task ${i}\n- [x] done task ${i}\n`,
      `| Column | Value |\n| :----- | ----: |\n| row ${i} | ${i * 3} |\n`,
      '```js\nfunction f(x) {\n  return x * 2;\n}\n```\n',
      `> A quoted line ${i}\n> with a second line.\n`,
    ].join('\n');
    parts.push(section);
    size += section.length + 1;
  }
  return parts.join('\n');
}

// A note of one block of about `bytes` bytes: a paragraph on one line
// ("line"), a paragraph of many lines ("lines"), a fenced code block ("code"),
// one in a quote ("quoted") or a list item of many lines ("item").
// A fenced code block of `lines` two-letter lines: short in bytes, long in lines.
export function makeShortLines(lines) {
  return `\`\`\`\n${'ab\n'.repeat(lines)}\`\`\`\n`;
}

export function makeBlock(shape, bytes) {
  const sentence = (i) => `Sentence ${i} of a long block, with words to wrap and to type into.`;
  const code = shape === 'code' || shape === 'quoted';
  const prefix = { quoted: '> ', item: '  ' }[shape] ?? '';
  const separator = shape === 'line' ? ' ' : `\n${prefix}`;
  const lines = [];
  let size = 0;
  for (let i = 0; size < bytes; i++) {
    const text = code ? `  call(${i}, "a long block of code to type into");` : sentence(i);
    lines.push(text);
    size += text.length + separator.length;
  }
  const body = lines.join(separator);
  if (shape === 'item') return `- ${body}\n`;
  return code ? `${prefix}\`\`\`js\n${prefix}${body}\n${prefix}\`\`\`\n` : `${body}\n`;
}

// A note of many short blocks, at most `bytes` long (a note of one block then
// still opens): paragraphs ("paragraphs"), lines of one paragraph ("lines") or
// the items of one list ("items"), each a sentence of about 80 bytes.
export function makeNote(shape, bytes) {
  const sentence = (i) => `Sentence ${i} of a long note, a short block of words to delete and bring back.`;
  const [lead, separator] = { paragraphs: ['', '\n\n'], lines: ['', '\n'], items: ['- ', '\n'] }[shape];
  const blocks = [];
  let size = 1;
  for (let i = 0; ; i++) {
    const block = lead + sentence(i);
    if (size + block.length + separator.length > bytes) break;
    blocks.push(block);
    size += block.length + separator.length;
  }
  return `${blocks.join(separator)}\n`;
}

// Text as copied from another program: paragraphs of a few sentences, about
// `bytes` in all, separated by blank lines.
export function makePastedText(bytes) {
  const paragraphs = [];
  let size = 0;
  for (let i = 0; size < bytes; i++) {
    const paragraph = `Pasted paragraph ${i}, copied from elsewhere. It holds two sentences of words.`;
    paragraphs.push(paragraph);
    size += paragraph.length + 2;
  }
  return paragraphs.join('\n\n');
}

// A PNG of `width` x `height` pixels of noise, which PNG cannot make smaller.
function noisePng(width, height) {
  const crc = (bytes) => zlib.crc32(bytes) >>> 0;
  const chunk = (type, data) => {
    const head = Buffer.alloc(8);
    head.writeUInt32BE(data.length, 0);
    head.write(type, 4, 'latin1');
    const tail = Buffer.alloc(4);
    tail.writeUInt32BE(crc(Buffer.concat([head.subarray(4), data])), 0);
    return Buffer.concat([head, data, tail]);
  };
  const header = Buffer.alloc(13);
  header.writeUInt32BE(width, 0);
  header.writeUInt32BE(height, 4);
  header.set([8, 2, 0, 0, 0], 8); // 8 bits, RGB
  const rows = Buffer.alloc((width * 3 + 1) * height);
  let seed = 92; // xorshift: the same noise every time
  for (let i = 0; i < rows.length; i++) {
    seed ^= seed << 13;
    seed ^= seed >>> 17;
    seed ^= seed << 5;
    rows[i] = i % (width * 3 + 1) === 0 ? 0 : seed & 0xff;
  }
  const signature = Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]);
  return Buffer.concat([signature, chunk('IHDR', header), chunk('IDAT', zlib.deflateSync(rows)), chunk('IEND', Buffer.alloc(0))]);
}

// A note as clipped from the web: a heading, a paragraph and a picture of
// some 640 KB embedded as a data address (about 860 KB in all).
export function makePhotoNote() {
  const picture = noisePng(462, 462).toString('base64');
  return `# Photo note\n\nTaken on the hill, with the valley below.\n\n![photo](data:image/png;base64,${picture})\n`;
}

// node make-document.mjs [BYTES [SHAPE]]: writes the document (or, with a
// SHAPE of line, lines, code, quoted or item, a note of one such block; with
// photo, the photo note) to standard output.
if (process.argv[1] && new URL(import.meta.url).pathname === (await import('node:fs')).realpathSync(process.argv[1])) {
  const bytes = Number(process.argv[2]) || undefined;
  const shape = process.argv[3];
  process.stdout.write(shape === 'photo' ? makePhotoNote() : shape ? makeBlock(shape, bytes) : makeDocument(bytes));
}
