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
  const svgSpace = 'http://www.w3.org/2000/svg';
  let shown = 0;

  function indexOf(number) {
    return steps.findIndex((step) => Number(step.dataset.step) === number);
  }

  function fragmentStep() {
    const match = new RegExp('^#' + name + '=(\\d+)$').exec(window.location.hash);
    return match ? indexOf(Number(match[1])) : -1;
  }

  // The current mark: a box over the step's column, or a ring around each of its points.
  function markedStep(step) {
    const mark = document.createElementNS(svgSpace, 'g');
    mark.setAttribute('class', 'current');
    mark.setAttribute(markAttribute, step.dataset.step);
    if (step.dataset.x !== undefined) {
      const box = document.createElementNS(svgSpace, 'rect');
      for (const key of ['x', 'y', 'width', 'height']) box.setAttribute(key, step.dataset[key]);
      box.setAttribute('rx', '6');
      box.setAttribute('fill', '#F0E442');
      box.setAttribute('fill-opacity', '0.45');
      box.setAttribute('stroke', '#222222');
      box.setAttribute('stroke-width', '3');
      mark.appendChild(box);
    } else {
      const selector = '.point[' + markAttribute + '="' + step.dataset.step + '"]';
      for (const point of picture.querySelectorAll(selector)) {
        const box = point.getBBox();
        const ring = document.createElementNS(svgSpace, 'circle');
        ring.setAttribute('cx', String(box.x + box.width / 2));
        ring.setAttribute('cy', String(box.y + box.height / 2));
        ring.setAttribute('r', '10');
        ring.setAttribute('fill', '#F0E442');
        ring.setAttribute('fill-opacity', '0.6');
        ring.setAttribute('stroke', '#222222');
        ring.setAttribute('stroke-width', '2.5');
        mark.appendChild(ring);
      }
    }
    return mark;
  }

  // The mark goes behind the picture's marks: right after its background.
  function placeMark(step) {
    if (!picture) return;
    const old = picture.querySelector('.current');
    if (old) old.remove();
    const mark = markedStep(step);
    const background = picture.querySelector(':scope > rect');
    picture.insertBefore(mark, background ? background.nextSibling : picture.firstChild);
    if (mark.firstChild) mark.firstChild.scrollIntoView({ block: 'nearest', inline: 'nearest' });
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
