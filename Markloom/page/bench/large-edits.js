// Runs inside the page: large edits of a long note, each as the app makes it,
// timed until the screen shows it (the layout it needs), until the text for a
// save is written, and until the page is idle again (the reports after a pause
// in typing included):
//   delete_all: Ctrl+A and Delete, keys the editor reads;
//   undo: Undo as the Edit menu makes it (the page's "undo" call);
//   paste: a text of many paragraphs pasted from another program in the middle.
// Then the same in a plain textarea holding the same text: select all and delete,
// undo and the text put in, each with its layout and the value read.
(function () {
  // The page counts as idle once no task has held it up for this long.
  var IDLE_MS = 1000;
  var TICK_MS = 10;
  var HELD_UP_MS = 50;

  function layout() {
    return document.body.offsetHeight;
  }

  // Calls `then(ms)` with the time from `start` until the page was last held
  // up, once it has run free for IDLE_MS.
  function whenIdle(start, then) {
    var last = performance.now();
    var busyUntil = last;
    (function tick() {
      var now = performance.now();
      if (now - last > HELD_UP_MS) busyUntil = now;
      last = now;
      if (now - busyUntil >= IDLE_MS) return then(busyUntil - start);
      setTimeout(tick, TICK_MS);
    })();
  }

  function key(name, code, keyCode, ctrlKey) {
    return new KeyboardEvent('keydown', { key: name, code: code, keyCode: keyCode, ctrlKey: ctrlKey, bubbles: true, cancelable: true });
  }

  function whenLoaded(controller, then) {
    (function wait() {
      if (controller.doc.loading) setTimeout(wait, 1);
      else then();
    })();
  }

  // A caret place near the middle of the document: the start of a textblock.
  function middleTextblock(doc) {
    var target = Math.floor(doc.content.size / 2);
    var found = null;
    doc.descendants(function (node, pos) {
      if (found) return false;
      if (node.isTextblock && pos + node.nodeSize >= target) found = pos + 1;
      return !node.isTextblock;
    });
    return found === null ? 1 : found;
  }

  // Times `edit` (which changes the note) up to the layout the change needs, the
  // text written for a save, and the page idle again; then `next(stage times)`.
  function timed(edit, write, next) {
    var start = performance.now();
    edit();
    layout();
    var shown = performance.now() - start;
    var text = write();
    var saved = performance.now() - start;
    whenIdle(start, function (idle) {
      next({ shown: shown, saved: saved, idle: Math.max(idle, saved), text: text });
    });
  }

  function report3(report, name, times) {
    report(name + '_shown', times.shown.toFixed(1), 'ms');
    report(name + '_saved', times.saved.toFixed(1), 'ms');
    report(name + '_idle', times.idle.toFixed(1), 'ms');
  }

  window.__runLargeEditBench = function (notes, pasted, report, done) {
    var bridge = window.Markloom._bridge;
    var controller = window.Markloom.controller;
    var write = function () { return bridge.dispatch({ method: 'getMarkdown', args: [] }); };
    var i = 0;
    (function nextNote() {
      if (i === notes.length) return done();
      var note = notes[i++];
      var name = note.name;
      var t0 = performance.now();
      bridge.dispatch({ method: 'setMarkdown', args: [note.text, '/bench/' + name + '.md', 'top'] });
      whenLoaded(controller, function () {
        layout();
        report(name + '_load', (performance.now() - t0).toFixed(1), 'ms');
        var view = controller.doc.view;
        view.focus();
        controller.doc.selectRange(1);
        whenIdle(performance.now(), function () {
          var page = {};
          timed(function () {
            // The keys as the engine hands them to the page, which reads them.
            view.dom.dispatchEvent(key('a', 'KeyA', 65, true));
            view.dom.dispatchEvent(key('Delete', 'Delete', 46, false));
          }, write, function (times) {
            page.deleteAll = times;
            report3(report, name + '_delete_all', times);
            report(name + '_delete_all_left', times.text.length, 'bytes');
            timed(function () { bridge.dispatch({ method: 'undo', args: [] }); }, write, function (times) {
              page.undo = times;
              report3(report, name + '_undo', times);
              report(name + '_undo_identical', times.text === note.text ? 1 : 0, 'bool');
              controller.doc.selectRange(middleTextblock(view.state.doc));
              timed(function () {
                var data = new DataTransfer();
                data.setData('text/plain', pasted);
                view.dom.dispatchEvent(new ClipboardEvent('paste', { clipboardData: data, bubbles: true, cancelable: true }));
              }, write, function (times) {
                page.paste = times;
                report3(report, name + '_paste', times);
                report(name + '_paste_added', times.text.length - note.text.length, 'bytes');
                bridge.dispatch({ method: 'setMarkdown', args: ['', '/bench/empty.md', 'top'] });
                inTextarea(note.text, pasted, function (plain) {
                  ['deleteAll', 'undo', 'paste'].forEach(function (step) {
                    var label = { deleteAll: '_delete_all', undo: '_undo', paste: '_paste' }[step];
                    report(name + label + '_textarea', plain[step].toFixed(1), 'ms');
                    report(name + label + '_vs_textarea_ratio', (page[step].idle / Math.max(plain[step], 0.1)).toFixed(1), 'x');
                  });
                  setTimeout(nextNote, 0);
                });
              });
            });
          });
        });
      });
    })();
  };

  // The same edits in a textarea, each with its layout and the value read.
  function inTextarea(text, pasted, then) {
    var area = document.createElement('textarea');
    area.style.cssText = 'position:fixed;left:0;top:0;width:800px;height:600px';
    area.value = text;
    document.body.appendChild(area);
    area.focus();
    layout();
    var step = function (edit) {
      var start = performance.now();
      edit();
      layout();
      void area.value.length;
      return performance.now() - start;
    };
    var times = {};
    times.deleteAll = step(function () {
      area.select();
      document.execCommand('delete');
    });
    times.undo = step(function () { document.execCommand('undo'); });
    var at = Math.floor(text.length / 2);
    area.setSelectionRange(at, at);
    // The engine's own insertion of text this long (execCommand) runs out of memory.
    times.paste = step(function () { area.setRangeText(pasted, at, at, 'end'); });
    area.remove();
    then(times);
  }
})();
