// Steps through the page: the state is one number, the step, and everything shown follows
// from it. The buttons, the slider, ArrowLeft and ArrowRight move one step, Home and End go
// to the first and the last; the fragment (#slot=N, #row=N) names the step shown.
'use strict';
(function () {
  const body = document.body;
  const name = body.dataset.stepName;
  const markAttribute = body.dataset.mark;
  const steps = Array.from(document.querySelectorAll('#whole .step'));
  const current = document.getElementById('current');
  const heading = document.getElementById('current-heading');
  const words = document.getElementById('step-words');
  const slider = document.getElementById('step-slider');
  const picture = document.querySelector('#picture svg');
  let shown = 0;

  function indexOf(number) {
    return steps.findIndex((step) => Number(step.dataset.step) === number);
  }

  function fragmentStep() {
    const match = new RegExp('^#' + name + '=(\\d+)$').exec(window.location.hash);
    return match ? indexOf(Number(match[1])) : -1;
  }

  // The current mark: an element over the picture, not in it, so that moving it repaints no
  // part of the picture (a long chart has tens of thousands of elements). It holds a box over
  // the step's column, or a ring around each of the step's points, in the picture's units.
  const canvas = picture ? picture.parentElement : null;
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

  const ringRadius = 10;

  function ringsOf(step) {
    const selector = '.point[' + markAttribute + '="' + step.dataset.step + '"]';
    return Array.from(picture.querySelectorAll(selector), (point) => {
      const box = point.getBBox();
      const x = box.x + box.width / 2;
      const y = box.y + box.height / 2;
      return shape('ring', x - ringRadius, y - ringRadius, 2 * ringRadius, 2 * ringRadius);
    });
  }

  function placeMark(step) {
    if (!mark) return;
    mark.setAttribute(markAttribute, step.dataset.step);
    const d = step.dataset;
    const shapes = d.x === undefined ? ringsOf(step) : [shape('box', d.x, d.y, d.width, d.height)];
    mark.replaceChildren(...shapes);
    if (mark.firstChild) keepInView(mark.firstChild);
  }

  // Scrolls the picture's own box, and never the page, so that the mark is in view: the page
  // stays where the reader put it, its title and the step's lines with it.
  const scroller = document.getElementById('picture');
  const viewMargin = 24;

  function keepInView(element) {
    const view = scroller.getBoundingClientRect();
    const box = element.getBoundingClientRect();
    if (box.left < view.left) {
      scroller.scrollLeft -= view.left - box.left + viewMargin;
    } else if (box.right > view.right) {
      scroller.scrollLeft += box.right - view.right + viewMargin;
    }
    if (box.top < view.top) {
      scroller.scrollTop -= view.top - box.top + viewMargin;
    } else if (box.bottom > view.bottom && box.height < view.height) {
      scroller.scrollTop += box.bottom - view.bottom + viewMargin;
    }
  }

  function show(index) {
    shown = Math.max(0, Math.min(steps.length - 1, index));
    const step = steps[shown];
    body.dataset.step = step.dataset.step;
    const lines = step.querySelector('.lines');
    current.replaceChildren(...Array.from(lines.childNodes, (node) => node.cloneNode(true)));
    heading.textContent = step.dataset.words;
    words.textContent = step.dataset.words;
    slider.value = String(shown);
    placeMark(step);
    history.replaceState(null, '', '#' + name + '=' + step.dataset.step);
  }

  document.getElementById('previous').addEventListener('click', () => show(shown - 1));
  document.getElementById('next').addEventListener('click', () => show(shown + 1));
  slider.addEventListener('input', () => show(Number(slider.value)));
  window.addEventListener('hashchange', () => {
    const index = fragmentStep();
    if (index >= 0 && index !== shown) show(index);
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
    show(move());
  });

  // A wrong trace or table opens at its fault; otherwise at the fragment's step, or the first.
  const opening = body.dataset.fault !== undefined ? indexOf(Number(body.dataset.fault)) : -1;
  const fromFragment = fragmentStep();
  show(opening >= 0 ? opening : fromFragment >= 0 ? fromFragment : 0);
})();
