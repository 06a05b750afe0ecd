// app: the console's frame. It asks for the admin key, checks it against the server, then shows
// the pages; the part of the address after "#" names the page (and a player: "#players/<uid>"),
// so pages can be bookmarked without the key ever being part of the address.
import { api, session, whenKeyRejected } from './api.js';
import { el, replace, status } from './dom.js';
import * as overview from './overview.js';
import * as boards from './boards.js';
import * as players from './players.js';
import * as coupons from './coupons.js';
import * as notices from './notices.js';
import * as version from './version.js';

const pages = [
  ['overview', 'Overview', overview],
  ['boards', 'Leaderboards', boards],
  ['players', 'Players', players],
  ['coupons', 'Coupons', coupons],
  ['notices', 'Notices', notices],
  ['version', 'Version gate', version],
];

const app = document.getElementById('app');
let signedIn = false;

function signInForm(message) {
  signedIn = false;
  const key = el('input', { type: 'password', name: 'key', autocomplete: 'off', required: true, minlength: 16, autofocus: true });
  const report = status();
  if (message) report.fail(new Error(message));
  const form = el(
    'form',
    { class: 'signin card', id: 'signin' },
    el('h1', {}, 'Pellora operator console'),
    el('label', { class: 'field' }, el('span', {}, 'Admin key'), key),
    el('button', { type: 'submit' }, 'Sign in'),
    report,
    el('p', { class: 'muted' }, 'The key is kept in this tab only and sent in the X-Admin-Key header.'),
  );
  form.addEventListener('submit', async (event) => {
    event.preventDefault();
    report.clear();
    session.key = key.value;
    try {
      await api('GET', '/v1/admin/overview');
      show();
    } catch (error) {
      session.clear();
      report.fail(error.code === 'admin_key_invalid' ? new Error('That key is not the admin key of this server.') : error);
    }
  });
  replace(app, form);
  key.focus();
}

function route() {
  const [name, ...rest] = location.hash.replace(/^#/, '').split('/');
  const page = pages.find(([id]) => id === name) ?? pages[0];
  return { page, params: rest.map(decodeURIComponent) };
}

let shell;
function frame() {
  const nav = el('nav', {}, pages.map(([id, title]) => el('a', { href: `#${id}`, 'data-page': id }, title)));
  const signOut = el('button', { type: 'button', class: 'quiet', id: 'signout', onclick: () => { session.clear(); signInForm(); } }, 'Sign out');
  const content = el('div', { id: 'page' });
  replace(app, el('header', {}, el('strong', { class: 'brand' }, 'Pellora'), nav, signOut), content);
  return { nav, content };
}

async function show() {
  if (!session.key) return signInForm();
  signedIn = true;
  if (!shell || !app.contains(shell.content)) shell = frame();
  const { page, params } = route();
  for (const a of shell.nav.children) a.classList.toggle('current', a.dataset.page === page[0]);
  const content = el('div', { class: 'content', 'data-page': page[0] });
  replace(shell.content, content);
  try {
    await page[2].render(content, params);
  } catch (error) {
    const report = status();
    report.fail(error);
    replace(content, report);
  }
}

whenKeyRejected(() => {
  if (!signedIn) return;
  session.clear();
  signInForm('The server no longer accepts this key: sign in again.');
});
window.addEventListener('hashchange', show);
show();
