// overview: the server at a glance — accounts, this server's requests and errors of the last
// hour and day, and the database it runs on.
import { api } from './api.js';
import { card, duration, el, number, replace, table, time } from './dom.js';

const figure = (label, value) => el('div', { class: 'figure' }, el('span', { class: 'value' }, number(value)), el('span', { class: 'label' }, label));

export async function render(root) {
  const o = await api('GET', '/v1/admin/overview');
  const { hour, day } = o.requests;
  const codes = [...new Set([...Object.keys(hour.errors), ...Object.keys(day.errors)])].sort((a, b) => (day.errors[b] ?? 0) - (day.errors[a] ?? 0));
  replace(
    root,
    el('div', { class: 'toolbar' }, el('h1', {}, 'Overview'), el('button', { type: 'button', onclick: () => render(root) }, 'Refresh')),
    el(
      'div',
      { class: 'grid' },
      card('Accounts', el('div', { class: 'figures' }, figure('accounts', o.accounts.total), figure('new, last hour', o.accounts.created_hour), figure('new, last day', o.accounts.created_day), figure('active, last hour', o.accounts.active_hour), figure('active, last day', o.accounts.active_day))),
      card('Requests', el('div', { class: 'figures' }, figure('requests, last hour', hour.requests), figure('requests, last day', day.requests), figure('sign-ins, last hour', hour.sign_ins), figure('sign-ins, last day', day.sign_ins))),
      card(
        'Errors by code',
        table(
          [
            { title: 'code', cell: (c) => el('code', {}, c) },
            { title: 'last hour', cell: (c) => number(hour.errors[c] ?? 0), class: 'num' },
            { title: 'last day', cell: (c) => number(day.errors[c] ?? 0), class: 'num' },
          ],
          codes,
          'No errors.',
        ),
      ),
      card(
        'Server',
        el(
          'dl',
          {},
          el('dt', {}, 'database'), el('dd', { id: 'database' }, `${o.database.kind} — ${o.database.name}`),
          el('dt', {}, 'schema'), el('dd', {}, `version ${o.schema_version}`),
          el('dt', {}, 'running since'), el('dd', {}, `${time(o.started_at)} (${duration(o.now - o.started_at)})`),
        ),
        el('p', { class: 'muted' }, 'Requests and errors are those of the game API on this server process since it started; accounts are counted in the database.'),
      ),
    ),
  );
}
