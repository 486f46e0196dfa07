// Steps through the page: the state is one number, the step, and everything shown follows
// from it. The buttons, the slider, ArrowLeft and ArrowRight move one step, Home and End go
// to the first and the last; the fragment (#slot=N, #row=N) names the step shown, and is set
// to it when it names a step the page does not have.
'use strict';
(function () {
  const body = document.body;
  const name = body.dataset.stepName;
  const markAttribute = body.dataset.mark;
  const steps = Array.from(document.querySelectorAll('#whole .step'));
  const numbers = steps.map((step) => Number(step.dataset.step));
  const current = document.getElementById('current');
  const heading = document.getElementById('current-heading');
  const words = document.getElementById('step-words');
  const slider = document.getElementById('step-slider');
  const announcement = document.getElementById('announce');
  const jump = document.getElementById('to-lines');
  const bar = jump.parentElement;
  const box = document.getElementById('picture');
  const canvas = box ? box.querySelector('.canvas') : null;
  const labels = canvas ? canvas.querySelector('.labels') : null;
  let shown = 0;

  // The index of the step numbered number, or of the last before it: the first step for a
  // number before it, the last for a number after it.
  function indexOf(number) {
    let index = 0;
    while (index + 1 < numbers.length && numbers[index + 1] <= number) ++index;
    return index;
  }

  function fragmentStep() {
    const match = new RegExp('^#' + name + '=(\\d+)$').exec(window.location.hash);
    return match ? indexOf(Number(match[1])) : -1;
  }

  // The current mark: an element over the picture, not in it, so that moving it repaints no
  // part of the picture (a long chart has tens of thousands of elements). It holds a frame
  // around the step's column, or one around each of the step's points, in the picture's units.
  const mark = canvas ? document.createElement('div') : null;
  if (mark) {
    mark.className = 'current';
    canvas.appendChild(mark);
  }

  function shape(className, x, y, width, height) {
    const element = document.createElement('div');
    element.className = className;
    element.style.left = x + 'px';
    element.style.top = y + 'px';
    element.style.width = width + 'px';
    element.style.height = height + 'px';
    return element;
  }

  const frameRadius = 11;

  function framesOf(step) {
    const selector = '.point[' + markAttribute + '="' + step.dataset.step + '"]';
    return Array.from(canvas.querySelectorAll(selector), (point) => {
      const bounds = point.getBBox();
      const x = bounds.x + bounds.width / 2;
      const y = bounds.y + bounds.height / 2;
      return shape('ring', x - frameRadius, y - frameRadius, 2 * frameRadius, 2 * frameRadius);
    });
  }

  function placeMark(step) {
    if (!mark) return;
    mark.setAttribute(markAttribute, step.dataset.step);
    const d = step.dataset;
    const shapes =
      d.x === undefined ? framesOf(step) : [shape('box-mark', d.x, d.y, d.width, d.height)];
    mark.replaceChildren(...shapes);
    keepInView(shapes);
  }

  // The picture's first block whole in the box, the channel's row and the senders' with the
  // stations': where the box is lower than the block, the canvas is drawn smaller, down to
  // smallestFit of its size, and scrolls below that. --picture-zoom is the style sheet's
  // size for the screen; print has its own.
  const smallestFit = 0.6;
  const scrollbarRoom = 18;

  function fitPicture() {
    if (!canvas) return;
    canvas.style.removeProperty('--fit');
    const part = canvas.querySelector('.part');
    const room = parseFloat(window.getComputedStyle(box).maxHeight) - scrollbarRoom;
    if (!part || !(room > 0)) return;
    const zoom = parseFloat(window.getComputedStyle(canvas).getPropertyValue('--picture-zoom')) || 1;
    const height = part.getBoundingClientRect().height;
    if (height <= room) return;
    canvas.style.setProperty('--fit', String(Math.max(smallestFit, room / height) * zoom));
  }

  // How far to scroll so that the stretch from start to end is within the view: none when it
  // is, else so far that it shows with lead before it in the direction of the scroll, or
  // before its start whichever way when fromStart (the stretch's start, when it is longer than
  // the view).
  const viewMargin = 12;

  function scrollToShow(start, end, viewStart, viewEnd, lead, fromStart) {
    const room = viewEnd - viewStart - (end - start);
    if (room < 0) return start - viewStart;
    if (start >= viewStart - 1 && end <= viewEnd + 1) return 0;
    const before = Math.min(lead, room);
    return start < viewStart && !fromStart ? end - viewEnd + before : start - viewStart - before;
  }

  // Scrolls the picture's own box both ways, and never the page, so that the mark is in view
  // right of the row labels: the page stays where the reader put it. Sideways the step before
  // (or after, stepping back) stays in view too; up and down the mark's top does, so that a
  // block of the chart shows from its slot numbers on.
  function keepInView(shapes) {
    if (shapes.length === 0) return;
    const rects = shapes.map((element) => element.getBoundingClientRect());
    const left = Math.min(...rects.map((r) => r.left));
    const right = Math.max(...rects.map((r) => r.right));
    const top = Math.min(...rects.map((r) => r.top));
    const bottom = Math.max(...rects.map((r) => r.bottom));
    const view = box.getBoundingClientRect();
    const viewLeft = view.left + box.clientLeft;
    const viewTop = view.top + box.clientTop;
    const labelsWidth = labels ? labels.getBoundingClientRect().width : 0;
    box.scrollLeft += scrollToShow(left, right, viewLeft + labelsWidth,
      viewLeft + box.clientWidth, right - left + viewMargin, false);
    box.scrollTop += scrollToShow(top, bottom, viewTop, viewTop + box.clientHeight, viewMargin,
      true);
  }

  // The button of the controls that takes the reader to the step's lines when the first row of
  // their first is off the screen, or else back to the picture when less than a little of it is on it; its
  // arrow points the way.
  const pictureShown = 80;

  const firstRow = 24;  // pixels of the first line's first row that show it

  function linesAway() {
    const rect = (current.firstElementChild || current).getBoundingClientRect();
    if (rect.top < bar.getBoundingClientRect().bottom - 1) return '\u25B4';
    return Math.min(rect.bottom, rect.top + firstRow) > window.innerHeight + 1 ? '\u25BE' : '';
  }

  function pictureAway() {
    if (!box) return '';
    const rect = box.getBoundingClientRect();
    if (rect.bottom < bar.getBoundingClientRect().bottom + pictureShown) return '\u25B4';
    return rect.top > window.innerHeight - pictureShown ? '\u25BE' : '';
  }

  function placeJump() {
    const lines = linesAway();
    const picture = lines ? '' : pictureAway();
    jump.hidden = !lines && !picture;
    jump.dataset.target = lines ? 'lines' : picture ? 'picture' : '';
    jump.textContent = lines ? 'Lines ' + lines : 'Picture ' + picture;
  }

  let jumpPlaced = false;

  function placeJumpSoon() {
    if (jumpPlaced) return;
    jumpPlaced = true;
    window.requestAnimationFrame(() => {
      jumpPlaced = false;
      placeJump();
    });
  }

  jump.addEventListener('click', () => {
    const target = jump.dataset.target === 'lines' ? current.parentElement : box.parentElement;
    target.scrollIntoView({ block: 'start' });
    placeJump();
  });

  // What a screen reader says of the step: the step, what happens in it, and whether its lines
  // are right; the lines themselves are under the heading that names the step.
  function announcementOf(step) {
    const summary = step.dataset.summary ? ': ' + step.dataset.summary : '';
    const verdict = step.querySelector('.line.fault')
      ? 'a line is wrong, shown with the line due'
      : 'its lines are right';
    return step.dataset.words + summary + '; ' + verdict + '.';
  }

  // A page inside another opened from file:// (the workbench's view) may not write its
  // history: it keeps its step without the fragment.
  function nameInFragment(step) {
    try {
      history.replaceState(null, '', '#' + name + '=' + step.dataset.step);
    } catch {
      // the step is shown all the same
    }
  }

  function show(index, announce) {
    shown = Math.max(0, Math.min(steps.length - 1, index));
    const step = steps[shown];
    body.dataset.step = step.dataset.step;
    const lines = step.querySelector('.lines');
    current.replaceChildren(...Array.from(lines.childNodes, (node) => node.cloneNode(true)));
    heading.textContent = step.dataset.words;
    words.textContent = step.dataset.words;
    slider.value = step.dataset.step;
    slider.setAttribute('aria-valuetext', step.dataset.words);
    placeMark(step);
    if (announce) announcement.textContent = announcementOf(step);
    nameInFragment(step);
    placeJump();
  }

  document.getElementById('previous').addEventListener('click', () => show(shown - 1, true));
  document.getElementById('next').addEventListener('click', () => show(shown + 1, true));
  // The slider's value is a step's number; between two steps it stands for the one before.
  slider.addEventListener('input', () => show(indexOf(Number(slider.value)), true));
  window.addEventListener('hashchange', () => {
    const index = fragmentStep();
    if (index >= 0) show(index, index !== shown);
  });
  window.addEventListener('scroll', placeJumpSoon, { passive: true });
  window.addEventListener('resize', () => {
    fitPicture();
    placeMark(steps[shown]);
    placeJumpSoon();
  });
  document.addEventListener('keydown', (event) => {
    if (event.altKey || event.ctrlKey || event.metaKey) return;
    const moves = {
      ArrowLeft: () => shown - 1,
      ArrowRight: () => shown + 1,
      Home: () => 0,
      End: () => steps.length - 1,
    };
    const move = moves[event.key];
    if (!move) return;
    event.preventDefault();
    show(move(), true);
  });

  // A wrong trace or table opens at its fault; otherwise at the fragment's step, or the first.
  const opening = body.dataset.fault !== undefined ? indexOf(Number(body.dataset.fault)) : -1;
  const fromFragment = fragmentStep();
  fitPicture();
  show(opening >= 0 ? opening : fromFragment >= 0 ? fromFragment : 0, false);
})();
