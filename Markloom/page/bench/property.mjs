// npm run bench -- property [--seeds N] [--steps N] [--from N] [--jobs N]
// [--all]: the page tests' random editing (see test/support/property.mjs)
// over many more seeds than the tests run, in `jobs` processes side by side
// (each with a page of its own). Prints each failing seed with its
// document, steps and fault (with --all, every fault of a seed: after each
// the steps go on from the note as written), a progress line every 50
// seeds, then `property_seeds`, `property_failed`, `property_died`,
// `property_steps_per_second` and `property_seconds_per_seed`. A job that
// dies (the process ends on its own) is reported with the seed it was on,
// which counts as failed, and a new job goes on from the seed after it.
import { fork } from 'node:child_process';
import { availableParallelism } from 'node:os';
import { performance } from 'node:perf_hooks';
import { fileURLToPath } from 'node:url';

const option = (name, fallback) => {
  const at = process.argv.indexOf(`--${name}`);
  return at > 0 ? Number(process.argv[at + 1]) : fallback;
};
const seeds = option('seeds', 5000);
const steps = option('steps', 12);
const from = option('from', 1);
const jobs = Math.max(1, Math.min(seeds, option('jobs', Math.max(1, availableParallelism() - 1))));
const shard = option('shard', -1);
const all = process.argv.includes('--all');

if (shard >= 0) {
  // One of the jobs: every `jobs`-th seed from `start` (at first `from + shard`), each said before it is run
  // and each failure sent as it is found.
  const { openPage } = await import('../test/support/page.mjs');
  const { PropertyRun, propertyDocuments, describeFailure } = await import('../test/support/property.mjs');
  const page = await openPage();
  const run = new PropertyRun(page);
  const documents = propertyDocuments();
  const report = (failure) => process.send({ failure: describeFailure(failure).slice(0, 4000) });
  for (let seed = option('start', from + shard); seed < from + seeds; seed += jobs) {
    process.send({ start: seed });
    const failure = await run.run(seed, documents, steps, all ? report : null);
    if (failure) report(failure);
    process.send({ seed });
  }
  page.close();
  process.exit(0);
}

const startTime = performance.now();
let done = 0;
let died = 0;
const failing = new Set();
let faults = 0;
const script = fileURLToPath(import.meta.url);
const shared = ['property', '--seeds', seeds, '--steps', steps, '--from', from, '--jobs', jobs, ...(all ? ['--all'] : [])].map(String);

const progress = () => {
  if (done % 50 === 0 || done === seeds) {
    const seconds = (performance.now() - startTime) / 1000;
    console.log(`progress: ${done} of ${seeds} seeds, ${failing.size} failed, ${seconds.toFixed(0)} s`);
  }
};

// Runs shard `k` from seed `start` on; a job that dies is followed by one
// from the seed after the one it was on (or from the one it was to run next,
// once: a job that dies before it runs any seed twice in a row ends the shard).
function runShard(k, start, retried = false) {
  return new Promise((resolve) => {
    const child = fork(script, [...shared, '--shard', String(k), '--start', String(start)]);
    let current = null;
    let next = start;
    child.on('message', ({ start: begun, seed, failure }) => {
      if (begun !== undefined) current = begun;
      else if (seed !== undefined) {
        current = null;
        next = seed + jobs;
        done++;
        progress();
      } else {
        failing.add(failure.slice(0, failure.indexOf(' on ')));
        faults++;
        console.log(`---\n${failure}`);
      }
    });
    child.on('exit', (code, signal) => {
      if (code === 0) return resolve();
      died++;
      const how = signal ?? `exit code ${code}`;
      if (current !== null) {
        done++;
        failing.add(`seed ${current}`);
        console.log(`---\nseed ${current}: the job running it died (${how})`);
        progress();
        next = current + jobs;
      } else if (next === start && retried) {
        console.log(`---\njob ${k} died twice before running seed ${next} (${how}): the seeds ${next}, ${next + jobs}, ... are not run`);
        return resolve();
      } else console.log(`---\njob ${k} died between seeds (${how}): going on from seed ${next}`);
      resolve(next < from + seeds ? runShard(k, next, current === null && next === start) : undefined);
    });
  });
}

await Promise.all(Array.from({ length: jobs }, (_, k) => runShard(k, from + k)));
const seconds = (performance.now() - startTime) / 1000;
console.log(`property_seeds: ${done} seeds of ${steps} steps (${from} to ${from + seeds - 1})`);
console.log(`property_failed: ${failing.size} seeds`);
console.log(`property_died: ${died} jobs`);
if (all) console.log(`property_faults: ${faults} faults`);
console.log(`property_steps_per_second: ${((done * steps) / seconds).toFixed(1)} steps/s (${jobs} jobs)`);
console.log(`property_seconds_per_seed: ${((seconds * jobs) / done).toFixed(3)} s`);
process.exit(0);
