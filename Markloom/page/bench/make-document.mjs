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

// node make-document.mjs [BYTES]: writes the document to standard output.
if (process.argv[1] && new URL(import.meta.url).pathname === (await import('node:fs')).realpathSync(process.argv[1])) {
  process.stdout.write(makeDocument(Number(process.argv[2]) || undefined));
}
