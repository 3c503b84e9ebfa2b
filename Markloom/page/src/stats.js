// Counts shown in the status bar: words, characters and lines, and tasks.

export function textStats(doc, markdown) {
  const text = doc.textBetween(0, doc.content.size, '\n', '\n');
  const words = text.match(/[\p{L}\p{N}][\p{L}\p{N}'’_-]*/gu);
  let characters = 0;
  for (const ch of text) if (ch !== '\n') characters++;
  const lines = markdown === '' ? 0 : markdown.replace(/\n$/, '').split('\n').length;
  return { wordCount: words ? words.length : 0, characterCount: characters, lineCount: lines };
}

export function taskStats(doc) {
  let totalTasks = 0;
  let completedTasks = 0;
  doc.descendants((node) => {
    if (node.type.name === 'list_item' && node.attrs.checked !== null && node.attrs.checked !== undefined) {
      totalTasks++;
      if (node.attrs.checked === true) completedTasks++;
    }
    return !node.isTextblock;
  });
  return { totalTasks, completedTasks };
}
