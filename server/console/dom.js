// dom: the console's only way to put anything on the page. Every value, whatever its source,
// becomes a text node or an attribute value through the DOM API; nothing is ever parsed as
// markup, so a nickname such as "<img onerror=...>" is shown as those characters.

export function el(tag, props = {}, ...children) {
  const node = document.createElement(tag);
  for (const [name, value] of Object.entries(props ?? {})) {
    if (value === undefined || value === null || value === false) continue;
    if (name === 'class') node.className = value;
    else if (name.startsWith('on')) node.addEventListener(name.slice(2), value);
    else if (name === 'value' || name === 'checked' || name === 'disabled') node[name] = value;
    else node.setAttribute(name, value === true ? '' : String(value));
  }
  append(node, children);
  return node;
}

export function append(node, children) {
  for (const child of [children].flat(Infinity)) {
    if (child === null || child === undefined || child === false) continue;
    node.append(child instanceof Node ? child : document.createTextNode(String(child)));
  }
  return node;
}

export function replace(node, ...children) {
  node.replaceChildren();
  return append(node, children);
}

const pad = (n) => String(n).padStart(2, '0');

// Unix seconds as local "YYYY-MM-DD HH:MM"; 0 or nothing as an empty mark.
export function time(sec) {
  if (!sec) return '—';
  const d = new Date(sec * 1000);
  return `${d.getFullYear()}-${pad(d.getMonth() + 1)}-${pad(d.getDate())} ${pad(d.getHours())}:${pad(d.getMinutes())}`;
}

// The value of a datetime-local input as Unix seconds (0 when empty).
export function secondsOf(input) {
  if (!input.value) return 0;
  return Math.floor(new Date(input.value).getTime() / 1000);
}

export function inputTime(sec) {
  const d = new Date(sec * 1000);
  return `${d.getFullYear()}-${pad(d.getMonth() + 1)}-${pad(d.getDate())}T${pad(d.getHours())}:${pad(d.getMinutes())}`;
}

export const number = (n) => Number(n).toLocaleString('en-US');

export function duration(sec) {
  const d = Math.floor(sec / 86400);
  const h = Math.floor((sec % 86400) / 3600);
  const m = Math.floor((sec % 3600) / 60);
  return d ? `${d} d ${h} h` : h ? `${h} h ${m} min` : `${m} min`;
}

// columns: [{title, cell(row) -> node or text, class?}]
export function table(columns, rows, empty = 'Nothing here yet.') {
  if (!rows.length) return el('p', { class: 'muted empty' }, empty);
  return el(
    'table',
    {},
    el('thead', {}, el('tr', {}, columns.map((c) => el('th', { class: c.class }, c.title)))),
    el(
      'tbody',
      {},
      rows.map((row) => el('tr', {}, columns.map((c) => el('td', { class: c.class }, c.cell(row))))),
    ),
  );
}

// Prev / next over a server page ({items, total, offset, limit}); `move(offset)` loads another.
export function pager(page, move) {
  const first = page.total ? page.offset + 1 : 0;
  const last = page.offset + page.items.length;
  return el(
    'div',
    { class: 'pager' },
    el('button', { type: 'button', disabled: page.offset === 0, onclick: () => move(Math.max(0, page.offset - page.limit)) }, '‹ Previous'),
    el('span', { class: 'muted' }, `${number(first)}–${number(last)} of ${number(page.total)}`),
    el('button', { type: 'button', disabled: last >= page.total, onclick: () => move(page.offset + page.limit) }, 'Next ›'),
  );
}

export function field(label, control, hint) {
  return el('label', { class: 'field' }, el('span', {}, label), control, hint ? el('small', { class: 'muted' }, hint) : null);
}

// A status line under a form: "ok" or "error" text, replaced on each report.
export function status() {
  const node = el('p', { class: 'status', role: 'status' });
  const show = (kind, text) => {
    node.className = `status ${kind}`;
    replace(node, text);
  };
  node.ok = (text) => show('ok', text);
  node.fail = (error) => show('error', error.message ?? String(error));
  node.clear = () => show('', '');
  return node;
}

export function card(title, ...children) {
  return el('section', { class: 'card' }, el('h2', {}, title), children);
}

// A button that asks once more before it acts.
export function confirmButton(label, question, action) {
  const button = el('button', { type: 'button', class: 'quiet' }, label);
  let armed = false;
  button.addEventListener('click', async () => {
    if (!armed) {
      armed = true;
      button.textContent = question;
      button.classList.add('danger');
      return;
    }
    button.disabled = true;
    await action();
  });
  return button;
}
