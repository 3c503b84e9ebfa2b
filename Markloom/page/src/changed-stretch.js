// The stretch of the document before `tr` and after it that `tr` changed, as
// { oldFrom, oldTo, newFrom, newTo }, or null when it changed nothing.
export function changedStretch(tr) {
  let newFrom = Infinity;
  let newTo = -Infinity;
  tr.mapping.maps.forEach((map, i) => {
    const rest = tr.mapping.slice(i + 1);
    map.forEach((_oldStart, _oldEnd, start, end) => {
      newFrom = Math.min(newFrom, rest.map(start, -1));
      newTo = Math.max(newTo, rest.map(end, 1));
    });
  });
  if (newFrom > newTo) return null;
  const back = tr.mapping.invert();
  return { newFrom, newTo, oldFrom: back.map(newFrom, -1), oldTo: back.map(newTo, 1) };
}
