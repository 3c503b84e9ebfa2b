// Runs inside the page (headless Chromium or jsdom): measures loading a large
// document and the time to apply one keystroke, including layout.
(function () {
  function percentile(sorted, p) {
    return sorted[Math.min(sorted.length - 1, Math.floor(sorted.length * p))];
  }
  window.__runMarkloomBench = function (markdown, report, done) {
    var bridge = window.Markloom._bridge;
    var controller = window.Markloom.controller;
    var t0 = performance.now();
    bridge.dispatch({ method: 'setMarkdown', args: [markdown, '/bench/doc.md', 'top'] });
    document.body.offsetHeight; // include the first layout
    var loadMs = performance.now() - t0;
    report('setMarkdown_1MB', loadMs.toFixed(1), 'ms');
    // The rest of the document is read in pieces (by parser workers where
    // the page has them) and appended between other work: the total is the
    // time until the last piece is in.
    (function (then) {
      (function wait() {
        if (controller.doc.loading) setTimeout(wait, 1);
        else then();
      })();
    })(function () {
    var fullMs = performance.now() - t0;
    document.body.offsetHeight;
    var phases = controller.doc.loadTimes;

    var t1 = performance.now();
    var same = bridge.dispatch({ method: 'getMarkdown', args: [] }) === markdown;
    var getMs = performance.now() - t1;

    var view = controller.doc.view;
    var mid = Math.floor(view.state.doc.content.size / 2);
    controller.doc.selectRange(mid);
    var times = [];
    for (var i = 0; i < 200; i++) {
      var s = performance.now();
      view.dispatch(view.state.tr.insertText(i % 10 === 9 ? ' ' : 'x'));
      document.body.offsetHeight; // forced layout, as the next frame would do
      times.push(performance.now() - s);
    }
    times.sort(function (a, b) { return a - b; });
    var t2 = performance.now();
    var edited = bridge.dispatch({ method: 'getMarkdown', args: [] });
    var getEditedMs = performance.now() - t2;

    report('setMarkdown_fully_loaded_1MB', fullMs.toFixed(1), 'ms');
    if (phases) {
      report('load_first_part', phases.firstPart.toFixed(1), 'ms');
      report('load_pieces', phases.pieces, 'count');
      report('load_worker_read_sum', phases.worker.toFixed(1), 'ms');
      report('load_page_decode', phases.decode.toFixed(1), 'ms');
      report('load_page_read', phases.own.toFixed(1), 'ms');
      report('load_page_read_pieces', phases.owned, 'count');
      report('load_page_append', phases.append.toFixed(1), 'ms');
      report('load_appends', phases.appends, 'count');
      report('load_first_worker_answer_at', phases.firstAnswer.toFixed(1), 'ms');
      report('load_last_piece_read_at', phases.lastRead.toFixed(1), 'ms');
      report('load_done_at', phases.done.toFixed(1), 'ms');
    }
    report('getMarkdown_unchanged_1MB', getMs.toFixed(2), 'ms');
    report('getMarkdown_after_edit_1MB', getEditedMs.toFixed(1), 'ms');
    report('typing_latency_median', percentile(times, 0.5).toFixed(2), 'ms');
    report('typing_latency_p95', percentile(times, 0.95).toFixed(2), 'ms');
    report('round_trip_identical', same ? 1 : 0, 'bool');
    report('edited_length_delta', edited.length - markdown.length, 'bytes');
    shapes(markdown, report, done);
    });
  };

  // What following the editor's steps (which loaded block each block comes
  // from) costs in a note of 25,000 paragraphs (2 MB): the time the page's
  // provenance takes for each transaction, next to the whole transaction
  // (applied and laid out), for keys typed in the middle, Return and
  // Backspace there, Ctrl+A and Delete, Undo of that, and a paste of 1 MB of
  // paragraphs at the end; and the save after each. Then a command over a
  // whole note (see listed).
  window.__runTrackingBench = function (report, done) {
    var bridge = window.Markloom._bridge;
    var line = 'Paragraph number NNNNN of the note, with [a link](https://example.com/x) and *some* words.';
    var paragraphs = [];
    for (var i = 0; i < 25000; i++) paragraphs.push(line.replace('NNNNN', String(i)));
    var note = paragraphs.join('\n\n') + '\n';
    report('tracking_note_size', (note.length / 1048576).toFixed(2), 'MB');
    tracked(note, '/bench/tracking.md', function (doc, tracker) {
      var view = doc.view;
      var measure = tracker.measure;
      function key(name) {
        var event = new KeyboardEvent('keydown', { key: name, bubbles: true });
        view.someProp('handleKeyDown', function (f) { return f(view, event); });
      }
      report('tracking_blocks', view.state.doc.childCount, 'blocks');
      var middle = Math.floor(view.state.doc.content.size / 2);
      doc.selectRange(middle);
      var keys = [];
      var wholes = [];
      for (var k = 0; k < 100; k++) {
        tracker.reset();
        var s = performance.now();
        view.dispatch(view.state.tr.insertText(k % 10 === 9 ? ' ' : 'x'));
        document.body.offsetHeight;
        wholes.push(performance.now() - s);
        keys.push(tracker.spent());
      }
      keys.sort(function (a, b) { return a - b; });
      wholes.sort(function (a, b) { return a - b; });
      report('tracking_per_key_median', percentile(keys, 0.5).toFixed(3), 'ms');
      report('tracking_per_key_p95', percentile(keys, 0.95).toFixed(3), 'ms');
      report('key_whole_median', percentile(wholes, 0.5).toFixed(2), 'ms');
      report('tracking_share_of_key', (100 * percentile(keys, 0.5) / percentile(wholes, 0.5)).toFixed(1), '%');
      var r = measure(function () { view.dispatch(view.state.tr.insertText('y')); });
      report('save_after_key', r[2].toFixed(1), 'ms');
      r = measure(function () { key('Enter'); });
      report('tracking_return', r[0].toFixed(3), 'ms');
      report('save_after_return', r[2].toFixed(1), 'ms');
      r = measure(function () { key('Backspace'); });
      report('tracking_backspace_join', r[0].toFixed(3), 'ms');
      r = measure(function () { key('a'); selectAll(view); key('Delete'); });
      report('tracking_select_all_delete', r[0].toFixed(1), 'ms');
      report('select_all_delete_whole', r[1].toFixed(1), 'ms');
      report('save_after_select_all_delete', r[2].toFixed(1), 'ms');
      r = measure(function () { bridge.dispatch({ method: 'undo', args: [] }); });
      report('tracking_undo_of_it', r[0].toFixed(1), 'ms');
      report('undo_whole', r[1].toFixed(1), 'ms');
      report('save_after_undo', r[2].toFixed(1), 'ms');
      var pasted = paragraphs.slice(0, 12500).join('\n\n');
      doc.selectRange(view.state.doc.content.size - 1);
      r = measure(function () { view.pasteText(pasted); });
      report('tracking_paste_1MB', r[0].toFixed(1), 'ms');
      report('paste_1MB_whole', r[1].toFixed(1), 'ms');
      report('save_after_paste_1MB', r[2].toFixed(1), 'ms');
      tracker.stop();
      listed(report, done);
    });
  };

  // A command over a whole note, a step for each of its paragraphs: Ctrl+A and
  // Bullet List in a note of 2,500 paragraphs, each with a reference link
  // (the editor itself takes minutes for it in a note of 25,000), and Undo of
  // it: what following the steps costs, and the save after each.
  function listed(report, done) {
    var bridge = window.Markloom._bridge;
    var paragraphs = [];
    for (var i = 0; i < 2500; i++) paragraphs.push('Paragraph number ' + i + ' of the note, with [a link][x] and *some* words.');
    tracked(paragraphs.join('\n\n') + '\n\n[x]: https://example.com/x\n', '/bench/listed.md', function (doc, tracker) {
      var r = tracker.measure(function () {
        selectAll(doc.view);
        bridge.dispatch({ method: 'toggleList', args: ['bullet_list'] });
      });
      report('tracking_select_all_bullet_list_2500', r[0].toFixed(1), 'ms');
      report('select_all_bullet_list_2500_whole', r[1].toFixed(1), 'ms');
      report('save_after_select_all_bullet_list_2500', r[2].toFixed(1), 'ms');
      r = tracker.measure(function () { bridge.dispatch({ method: 'undo', args: [] }); });
      report('tracking_undo_of_bullet_list_2500', r[0].toFixed(1), 'ms');
      report('undo_of_bullet_list_2500_whole', r[1].toFixed(1), 'ms');
      report('save_after_undo_of_bullet_list_2500', r[2].toFixed(1), 'ms');
      tracker.stop();
      if (done) done();
    });
  }

  // A command over the whole note (Ctrl+A, then the command as the Format
  // menu sends it) in a note of `shape.count` paragraphs, each holding a
  // reference link of its own, defined at the note's end (`shape.kind`
  // "reference"), or none ("plain"), and Undo of it: each laid out, and the
  // save after each.
  var WHOLE_NOTE_COMMANDS = {
    bold: { method: 'applyFormat', args: ['bold'] },
    italic: { method: 'applyFormat', args: ['italic'] },
    code: { method: 'applyFormat', args: ['code'] },
    bullet: { method: 'toggleList', args: ['bullet_list'] },
    ordered: { method: 'toggleList', args: ['ordered_list'] },
    task: { method: 'toggleList', args: ['task_list'] },
    quote: { method: 'toggleBlockquote', args: [] },
    heading: { method: 'insertHeading', args: [1] },
    delete: { key: 'Delete' },
  };

  window.__runWholeNoteBench = function (shape, report, done) {
    var bridge = window.Markloom._bridge;
    var paragraphs = [];
    var definitions = [];
    for (var i = 0; i < shape.count; i++) {
      paragraphs.push('Paragraph number ' + i + ' of the note, with ' + (shape.kind === 'reference' ? '[a link][r' + i + ']' : 'a link') + ' and *some* words.');
      definitions.push('[r' + i + ']: https://example.com/' + i);
    }
    var note = paragraphs.join('\n\n') + '\n' + (shape.kind === 'reference' ? '\n' + definitions.join('\n') + '\n' : '');
    var name = shape.command + '_' + shape.kind + '_' + shape.count;
    var command = WHOLE_NOTE_COMMANDS[shape.command];
    tracked(note, '/bench/' + name + '.md', function (doc, tracker) {
      var view = doc.view;
      var r = tracker.measure(function () {
        selectAll(view);
        if (command.key) view.someProp('handleKeyDown', function (f) { return f(view, new KeyboardEvent('keydown', { key: command.key, bubbles: true })); });
        else bridge.dispatch({ method: command.method, args: command.args });
      });
      report('whole_' + name, r[1].toFixed(1), 'ms');
      report('save_after_' + name, r[2].toFixed(1), 'ms');
      r = tracker.measure(function () { bridge.dispatch({ method: 'undo', args: [] }); });
      report('whole_undo_of_' + name, r[1].toFixed(1), 'ms');
      report('save_after_undo_of_' + name, r[2].toFixed(1), 'ms');
      tracker.stop();
      done();
    });
  };

  // Ctrl+A, as the editor takes it.
  function selectAll(view) {
    view.someProp('handleKeyDown', function (f) { return f(view, new KeyboardEvent('keydown', { key: 'a', ctrlKey: true, bubbles: true })); });
  }

  // Loads `note` and, once it is in, calls `then(doc, tracker)`:
  // `tracker.measure(step)` runs `step`, laid out, and answers [what
  // following the editor's steps cost, the whole, the save after it] in ms;
  // `tracker.spent()` is what following the steps cost since
  // `tracker.reset()`; `tracker.stop()` ends the counting.
  function tracked(note, file, then) {
    var bridge = window.Markloom._bridge;
    var controller = window.Markloom.controller;
    bridge.dispatch({ method: 'setMarkdown', args: [note, file, 'top'] });
    whenLoaded(function () {
      var doc = controller.doc;
      var follow = doc.follow;
      var followed = 0;
      doc.follow = function (transactions) {
        var s = performance.now();
        follow.call(doc, transactions);
        followed += performance.now() - s;
      };
      then(doc, {
        reset: function () { followed = 0; },
        spent: function () { return followed; },
        stop: function () { doc.follow = follow; },
        measure: function (step) {
          followed = 0;
          var s = performance.now();
          step();
          document.body.offsetHeight;
          var whole = performance.now() - s;
          var t = performance.now();
          bridge.dispatch({ method: 'getMarkdown', args: [] });
          return [followed, whole, performance.now() - t];
        },
      });
    });
  }

  // Calls `then` once the document being loaded is in whole.
  function whenLoaded(then) {
    var controller = window.Markloom.controller;
    (function wait() {
      if (controller.doc.loading) setTimeout(wait, 1);
      else then();
    })();
  }

  // Documents of other shapes: one paragraph of about 1 MB on a single line,
  // edited in its middle and written back; 30 MB, up to its first screen and
  // its first counts; 1 MB with a link reference definition at its end, up to
  // its first screen.
  function shapes(markdown, report, done) {
    var bridge = window.Markloom._bridge;
    var controller = window.Markloom.controller;
    var sentences = markdown.split('\n').filter(function (line) { return line.indexOf('Paragraph ') === 0; });
    var line = '';
    for (var i = 0; line.length < markdown.length; i++) line += (line ? ' ' : '') + sentences[i % sentences.length];
    line += '\n';
    var t0 = performance.now();
    bridge.dispatch({ method: 'setMarkdown', args: [line, '/bench/line.md', 'top'] });
    whenLoaded(function () {
      report('setMarkdown_fully_loaded_1MB_one_paragraph', (performance.now() - t0).toFixed(1), 'ms');
      var view = controller.doc.view;
      controller.doc.selectRange(Math.floor(view.state.doc.content.size / 2));
      view.dispatch(view.state.tr.insertText('x'));
      var t1 = performance.now();
      var edited = bridge.dispatch({ method: 'getMarkdown', args: [] });
      report('getMarkdown_after_edit_1MB_one_paragraph', (performance.now() - t1).toFixed(1), 'ms');
      report('one_paragraph_edited_length_delta', edited.length - line.length, 'bytes');

      var large = new Array(31).join(markdown);
      // The counts go to native code through the page's own bridge.
      var pageBridge = controller.bridge;
      var firstCounts = null;
      var post = pageBridge.post;
      pageBridge.post = function (type) {
        if (type === 'docStats' && firstCounts === null) firstCounts = performance.now();
        return post.apply(this, arguments);
      };
      var t2 = performance.now();
      bridge.dispatch({ method: 'setMarkdown', args: [large, '/bench/large.md', 'top'] });
      document.body.offsetHeight;
      report('setMarkdown_30MB', (performance.now() - t2).toFixed(1), 'ms');
      (function wait() {
        if (firstCounts === null && performance.now() - t2 < 120000) return setTimeout(wait, 1);
        pageBridge.post = post;
        report('first_counts_30MB', ((firstCounts ?? performance.now()) - t2).toFixed(1), 'ms');
        var defined = markdown + '\n[reference]: https://example.com/reference\n';
        var t3 = performance.now();
        bridge.dispatch({ method: 'setMarkdown', args: [defined, '/bench/defined.md', 'top'] });
        document.body.offsetHeight;
        report('setMarkdown_1MB_with_a_definition', (performance.now() - t3).toFixed(1), 'ms');
        whenLoaded(function () {
          report('setMarkdown_fully_loaded_1MB_with_a_definition', (performance.now() - t3).toFixed(1), 'ms');
          if (done) done();
        });
      })();
    });
  }
})();

// Notes of one long block (see make-document.mjs), each loaded, typed into in
// the middle of its block (at the start of a word, as a user clicks; letters,
// stops and spaces) and written back: the time to load (to the first layout of
// the whole block), to apply one key with its layout, and to write the note for
// a save, and the page process's memory once the note is in (the runner reads
// it); and the same in a plain textarea holding the same text, the engine's own
// editing: its value set and laid out, the same keys, and its value read. Then
// the photo note, up to its first layout.
(function () {
  function median(values) {
    var sorted = values.slice().sort(function (a, b) { return a - b; });
    return sorted[Math.floor(sorted.length / 2)];
  }

  function whenLoaded(controller, then) {
    (function wait() {
      if (controller.doc.loading) setTimeout(wait, 1);
      else then();
    })();
  }

  // The first textblock of the document, and where its content starts.
  function firstTextblock(doc) {
    var found = null;
    doc.descendants(function (node, pos) {
      if (!found && node.isTextblock) found = { node: node, start: pos + 1 };
      return !found;
    });
    return found;
  }

  // A word start near the middle of the block's text.
  function middleWordStart(view) {
    var block = firstTextblock(view.state.doc);
    var text = block.node.textBetween(0, block.node.content.size, '\n', '\ufffc');
    var offset = Math.floor(text.length / 2);
    while (offset < text.length && !(/[ \n]/.test(text[offset - 1]) && /\w/.test(text[offset]))) offset++;
    return block.start + offset;
  }

  function keyText(i) {
    return i % 10 === 9 ? ' ' : i % 5 === 4 ? '.' : 'x';
  }

  // The time of each key with the layout it needs; `script` gets the time
  // of each key's own work before that layout.
  function typeKeys(count, key, script) {
    var times = [];
    for (var i = 0; i < count; i++) {
      var start = performance.now();
      key(keyText(i));
      if (script) script.push(performance.now() - start);
      document.body.offsetHeight; // the layout the next frame would do
      times.push(performance.now() - start);
    }
    return times;
  }

  // Times each key's stages until `end()`: the new state (`state`), the
  // view's update of the DOM with the layout its selection asks for
  // (`view`), and the page's listeners (`listeners`: counts, outline, find).
  function timeStages(view, controller) {
    var times = { state: [], view: [], listeners: [] };
    var timed = function (owner, name, into) {
      var original = owner[name];
      owner[name] = function () {
        var start = performance.now();
        var result = original.apply(this, arguments);
        into.push(performance.now() - start);
        return result;
      };
      return function () { owner[name] = original; };
    };
    var undo = [
      timed(Object.getPrototypeOf(view.state), 'applyTransaction', times.state),
      timed(view, 'updateState', times.view),
      timed(controller, 'onTransaction', times.listeners),
    ];
    return { times: times, end: function () { undo.forEach(function (u) { u(); }); } };
  }

  // Asks the runner for the page process's memory now, under `name`, and goes
  // on once it has had time to read it.
  function memory(name, then) {
    console.log('BENCH_MEMORY ' + name);
    setTimeout(then, 300);
  }

  function ratio(report, name, page, plain) {
    report(name + '_vs_textarea_ratio', (page / Math.max(plain, 0.01)).toFixed(1), 'x');
  }

  window.__runLongBlockBench = function (notes, keys, report, done) {
    var bridge = window.Markloom._bridge;
    var controller = window.Markloom.controller;
    var area = document.createElement('textarea');
    area.style.cssText = 'position:fixed;left:0;top:0;width:800px;height:600px';
    var i = 0;
    (function next() {
      if (i === notes.length) return done();
      var note = notes[i++];
      var t0 = performance.now();
      bridge.dispatch({ method: 'setMarkdown', args: [note.text, '/bench/' + note.name + '.md', 'top'] });
      var script = performance.now() - t0;
      document.body.offsetHeight;
      var first = performance.now() - t0;
      whenLoaded(controller, function () {
        if (note.name !== 'photo_note') {
          report(note.name + '_load_script', script.toFixed(1), 'ms');
          report(note.name + '_load_first_layout', (first - script).toFixed(1), 'ms');
        }
        if (note.name === 'photo_note') {
          report('photo_note_first_layout', first.toFixed(1), 'ms');
          report('photo_note_loaded', (performance.now() - t0).toFixed(1), 'ms');
          return setTimeout(next, 0);
        }
        document.body.offsetHeight;
        var load = performance.now() - t0;
        report(note.name + '_load', load.toFixed(1), 'ms');
        memory(note.name + '_page_memory', function () {
          var view = controller.doc.view;
          controller.doc.selectRange(middleWordStart(view));
          var script = [];
          var stages = timeStages(view, controller);
          view.focus();
          var times = typeKeys(keys, function (text) {
            // As a key typed: the engine puts the text in and the editor reads it from the page.
            document.execCommand('insertText', false, text);
            view.domObserver.flush();
          }, script);
          stages.end();
          report(note.name + '_key_median', median(times).toFixed(2), 'ms');
          report(note.name + '_key_script_median', median(script).toFixed(2), 'ms');
          Object.keys(stages.times).forEach(function (stage) {
            report(note.name + '_key_' + stage + '_median', median(stages.times[stage]).toFixed(2), 'ms');
          });
          report(note.name + '_key_max', Math.max.apply(null, times).toFixed(2), 'ms');
          var t1 = performance.now();
          var written = bridge.dispatch({ method: 'getMarkdown', args: [] });
          var save = performance.now() - t1;
          report(note.name + '_save', save.toFixed(1), 'ms');
          report(note.name + '_saved_length_delta', written.length - note.text.length, 'bytes');

          // The same in a textarea holding the same text.
          bridge.dispatch({ method: 'setMarkdown', args: ['', '/bench/empty.md', 'top'] });
          document.body.offsetHeight;
          var t2 = performance.now();
          area.value = note.text;
          document.body.appendChild(area);
          document.body.offsetHeight;
          var plainLoad = performance.now() - t2;
          var at = Math.floor(note.text.length / 2);
          area.focus();
          area.setSelectionRange(at, at);
          document.body.offsetHeight;
          var plain = typeKeys(keys, function (text) { area.setRangeText(text, area.selectionStart, area.selectionStart, 'end'); });
          var t3 = performance.now();
          var value = area.value;
          var plainSave = performance.now() - t3;
          report(note.name + '_textarea_load', plainLoad.toFixed(1), 'ms');
          report(note.name + '_textarea_key_median', median(plain).toFixed(2), 'ms');
          report(note.name + '_textarea_save', plainSave.toFixed(2), 'ms');
          report(note.name + '_textarea_saved_length_delta', value.length - note.text.length, 'bytes');
          ratio(report, note.name + '_load', load, plainLoad);
          ratio(report, note.name + '_key', median(times), median(plain));
          ratio(report, note.name + '_save', save, plainSave);
          area.remove();
          setTimeout(next, 0);
        });
      });
    })();
  };
})();
