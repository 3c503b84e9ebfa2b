// Named moments of the page's start and of its first document, which native
// code reads from the page's performance timeline when it times a launch.
// Cost nothing otherwise; where the timeline has no marks, nothing is marked.
export function mark(name) {
  globalThis.performance?.mark?.(name);
}
