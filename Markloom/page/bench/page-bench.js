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
    if (done) done();
    });
  };
})();
