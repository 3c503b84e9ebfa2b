// Work that should not hold up the next frame.

// A hidden page draws no frames: work waiting for one runs after this long.
const LATEST_MS = 100;

// Runs `fn` once, after the next frame has been drawn.
export function afterNextFrame(win, fn) {
  let done = false;
  const run = () => {
    if (done) return;
    done = true;
    fn();
  };
  win?.requestAnimationFrame?.(() => setTimeout(run, 0));
  setTimeout(run, LATEST_MS);
}
