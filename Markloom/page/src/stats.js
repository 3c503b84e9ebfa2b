// Counts shown in the status bar: words, characters and lines, and tasks.
// Word, character and task counts are kept per top-level block: nodes never
// change, so after an edit only the edited blocks are counted again. Blocks
// are separated by line breaks, which end words and are not characters, so
// the sums are the counts of the whole text.

const WORD = /[\p{L}\p{N}][\p{L}\p{N}'’_-]*/gu;
const textCounts = new WeakMap();
const taskCounts = new WeakMap();

function countText(block) {
  let counts = textCounts.get(block);
  if (counts) return counts;
  const text = block.isLeaf ? '' : block.textBetween(0, block.content.size, '\n', '\n');
  let characters = 0;
  for (const ch of text) if (ch !== '\n') characters++;
  counts = { words: text.match(WORD)?.length ?? 0, characters };
  textCounts.set(block, counts);
  return counts;
}

export function textStats(doc, markdown) {
  let wordCount = 0;
  let characterCount = 0;
  doc.forEach((block) => {
    const counts = countText(block);
    wordCount += counts.words;
    characterCount += counts.characters;
  });
  return { wordCount, characterCount, lineCount: lineCount(markdown) };
}

// Lines of `text`, a final line break ending the last line rather than
// starting one. Counted without cutting the text up (it may be megabytes).
function lineCount(text) {
  if (text === '') return 0;
  let breaks = 0;
  for (let at = text.indexOf('\n'); at !== -1; at = text.indexOf('\n', at + 1)) breaks++;
  return text.endsWith('\n') ? breaks : breaks + 1;
}

function isTask(node) {
  return node.type.name === 'list_item' && node.attrs.checked !== null && node.attrs.checked !== undefined;
}

function countTasks(block) {
  let counts = taskCounts.get(block);
  if (counts) return counts;
  counts = { total: 0, completed: 0 };
  const visit = (node) => {
    if (isTask(node)) {
      counts.total++;
      if (node.attrs.checked === true) counts.completed++;
    }
    return !node.isTextblock;
  };
  if (visit(block)) block.descendants(visit);
  taskCounts.set(block, counts);
  return counts;
}

export function taskStats(doc) {
  let totalTasks = 0;
  let completedTasks = 0;
  doc.forEach((block) => {
    const counts = countTasks(block);
    totalTasks += counts.total;
    completedTasks += counts.completed;
  });
  return { totalTasks, completedTasks };
}
