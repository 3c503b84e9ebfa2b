// The settings native code mirrors into the page: initial values from the
// page configuration, then "settings.update" / "settings.deactivate" calls.
export class Settings {
  constructor(initial = {}) {
    this.values = new Map(Object.entries(initial ?? {}));
    this.listeners = new Map();
  }

  get(key, fallback = undefined) {
    return this.values.has(key) ? this.values.get(key) : fallback;
  }

  has(key) {
    return this.values.has(key);
  }

  // Calls `fn(value)` now and whenever the key changes or is deactivated
  // (then with undefined).
  observe(key, fn) {
    if (!this.listeners.has(key)) this.listeners.set(key, []);
    this.listeners.get(key).push(fn);
    fn(this.get(key));
  }

  update(entries) {
    if (!Array.isArray(entries)) return null;
    for (const entry of entries) {
      if (!entry || typeof entry.key !== 'string') continue;
      this.values.set(entry.key, entry.value);
      this.notify(entry.key);
    }
    return null;
  }

  deactivate(keys) {
    if (!Array.isArray(keys)) return null;
    for (const key of keys) {
      if (typeof key !== 'string' || !this.values.has(key)) continue;
      this.values.delete(key);
      this.notify(key);
    }
    return null;
  }

  notify(key) {
    for (const fn of this.listeners.get(key) ?? []) fn(this.get(key));
  }
}
