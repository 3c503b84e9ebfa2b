// Parser workers: read Markdown pieces into editor nodes on other threads, so
// the rest of a long document is read side by side while the page stays
// responsive: one worker per core besides the page's own, up to a few.
// Workers come only from the page's own origin (the page's content security
// policy allows nothing else). Where workers cannot be made or fail, `parse` rejects and
// the caller reads the piece itself.
const WORKER_SCRIPT = './parser.js';
// Each worker starts its own copy of the reader, cold: until the script
// engine has compiled the reader's hot code for that worker, it reads several
// times slower, and the workers' compiles share the engine's few compiler
// threads with each other and with the page. Past three workers, a long
// document took longer to read, not shorter, on a quiet machine and more so
// on a busy one.
const MAX_WORKERS = 3;
// Pieces handed to one worker at a time: the next ones wait in the worker
// while it answers the current one, the rest stay with the caller. The page
// takes a worker's answer (and hands it the next piece) only between its own
// turns of work, which take longer than a worker reads a piece: with fewer
// waiting, workers sat idle for a tenth of a long load.
const PER_WORKER = 4;

export class ParserPool {
  // `create()` makes one worker; `size` is how many run side by side.
  constructor({ create, size }) {
    this.create = create;
    this.size = size;
    this.workers = [];
    this.jobs = new Map(); // id -> { resolve, reject, worker }
    this.nextId = 1;
    this.broken = false;
  }

  // A pool for the page's window, or null where it has no workers.
  static forWindow(win) {
    if (typeof win?.Worker !== 'function') return null;
    const cores = Number(win.navigator?.hardwareConcurrency) || 2;
    return new ParserPool({ create: () => new win.Worker(WORKER_SCRIPT), size: Math.max(1, Math.min(MAX_WORKERS, cores - 1)) });
  }

  // Resolves with { doc, groups, definitions, ms } for `text`, read with the
  // `definitions` of its document (see piece-reader.js; `ms` is how long the
  // worker took).
  parse(text, definitions = '') {
    const worker = this.broken ? null : this.idlest();
    if (!worker) return Promise.reject(new Error('no parser worker'));
    const id = this.nextId++;
    return new Promise((resolve, reject) => {
      this.jobs.set(id, { resolve, reject, worker });
      worker.load++;
      worker.handle.postMessage({ id, text, definitions });
    });
  }

  // How many more pieces the workers take now (see PER_WORKER); starts the
  // workers.
  room() {
    while (!this.broken && this.workers.length < this.size) {
      try {
        this.add();
      } catch {
        this.broken = true;
      }
    }
    if (this.broken) return 0;
    return this.workers.reduce((free, w) => free + Math.max(0, PER_WORKER - w.load), 0);
  }

  // Drops every job not answered yet (a new document replaces the one being
  // read): workers busy with them are stopped and replaced when next needed.
  cancel() {
    const busy = new Set();
    for (const [id, job] of this.jobs) {
      busy.add(job.worker);
      job.reject(new Error('cancelled'));
      this.jobs.delete(id);
    }
    for (const worker of busy) this.remove(worker);
  }

  // Stops the workers once nothing is asked of them (a document has been
  // read): each holds the editor's reading set-up, which an idle page need
  // not keep.
  release() {
    if (this.jobs.size) return;
    for (const worker of this.workers) worker.handle.terminate?.();
    this.workers = [];
  }

  idlest() {
    if (this.workers.length < this.size) {
      try {
        this.add();
      } catch {
        this.broken = true;
      }
    }
    let best = null;
    for (const worker of this.workers) if (!best || worker.load < best.load) best = worker;
    return best;
  }

  add() {
    const worker = { handle: this.create(), load: 0 };
    worker.handle.onmessage = (event) => this.answer(worker, event.data);
    // A worker whose script cannot load or run: no worker is made again.
    worker.handle.onerror = (event) => {
      event?.preventDefault?.();
      this.broken = true;
      this.fail(worker);
    };
    this.workers.push(worker);
  }

  answer(worker, data) {
    const job = this.jobs.get(data?.id);
    if (!job) return;
    this.jobs.delete(data.id);
    worker.load--;
    if (data.error !== undefined) job.reject(new Error(data.error));
    else job.resolve({ doc: data.doc, groups: data.groups, definitions: data.definitions, ms: data.ms });
  }

  fail(worker) {
    for (const [id, job] of this.jobs) {
      if (job.worker !== worker) continue;
      job.reject(new Error('parser worker failed'));
      this.jobs.delete(id);
    }
    this.remove(worker);
  }

  remove(worker) {
    worker.handle.terminate?.();
    this.workers = this.workers.filter((w) => w !== worker);
  }
}
