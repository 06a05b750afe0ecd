// coupons: create a coupon (amount, use limit, dates), list them with their use, end one early.
import { api, enc, query } from './api.js';
import { ITEMS } from './gift.js';
import { card, confirmButton, el, field, number, pager, replace, secondsOf, status, table, time } from './dom.js';

const PAGE = 25;

function state(c, now) {
  if (c.ends_at && c.ends_at <= now) return 'ended';
  if (c.starts_at > now) return 'not started';
  if (c.use_limit && c.used >= c.use_limit) return 'used up';
  return 'active';
}

async function list(root, offset, report) {
  const page = await api('GET', `/v1/admin/coupons/page?${query({ offset, limit: PAGE })}`);
  const now = Date.now() / 1000;
  const end = (c) => async () => {
    try {
      await api('POST', `/v1/admin/coupons/${enc(c.code)}/end`);
      report.ok(`${c.code} has ended.`);
    } catch (error) {
      report.fail(error);
    }
    await list(root, offset, report);
  };
  replace(
    root,
    table(
      [
        { title: 'code', cell: (c) => el('code', {}, c.code) },
        { title: 'item', cell: (c) => `${c.item_code} × ${number(c.item_count)}` },
        { title: 'used', cell: (c) => el('span', { class: 'used' }, c.use_limit ? `${number(c.used)} / ${number(c.use_limit)}` : `${number(c.used)} / no limit`), class: 'num' },
        { title: 'starts', cell: (c) => time(c.starts_at) },
        { title: 'ends', cell: (c) => time(c.ends_at) },
        { title: 'state', cell: (c) => state(c, now) },
        { title: '', cell: (c) => (state(c, now) === 'ended' ? '' : confirmButton('End now', 'Really end it?', end(c))) },
      ],
      page.items,
      'No coupons yet.',
    ),
    pager(page, (next) => list(root, next, report)),
  );
  for (const [i, c] of page.items.entries()) root.querySelectorAll('tbody tr')[i].dataset.code = c.code;
}

function createForm(onCreated) {
  const code = el('input', { type: 'text', name: 'code', required: true, maxlength: 32, pattern: '[A-Za-z0-9_.\\-]+', placeholder: 'WELCOME2025' });
  const item = el('select', { name: 'item' }, ITEMS.map((i) => el('option', { value: i }, i)));
  const count = el('input', { type: 'number', name: 'count', min: 0, required: true, value: '100' });
  const limit = el('input', { type: 'number', name: 'limit', min: 0, value: '0' });
  const starts = el('input', { type: 'datetime-local', name: 'starts' });
  const ends = el('input', { type: 'datetime-local', name: 'ends' });
  const report = status();
  const form = el(
    'form',
    { id: 'coupon-form', class: 'form' },
    el('div', { class: 'row' }, field('Code', code, 'letters, digits, _ . -'), field('Item', item), field('Count', count)),
    el('div', { class: 'row' }, field('Use limit', limit, '0: no limit'), field('Starts', starts, 'empty: now'), field('Ends', ends, 'empty: never')),
    el('button', { type: 'submit' }, 'Create coupon'),
    report,
  );
  form.addEventListener('submit', async (event) => {
    event.preventDefault();
    report.clear();
    try {
      const body = {
        code: code.value.trim(),
        item_code: item.value,
        item_count: Number(count.value),
        use_limit: Number(limit.value || 0),
        starts_at: secondsOf(starts),
        ends_at: secondsOf(ends),
      };
      if (!Number.isInteger(body.item_count) || !Number.isInteger(body.use_limit)) throw new Error('Count and use limit are whole numbers.');
      const c = await api('POST', '/v1/admin/coupons', body);
      report.ok(`Created ${c.code}.`);
      form.reset();
      onCreated();
    } catch (error) {
      report.fail(error);
    }
  });
  return form;
}

export async function render(root) {
  const rows = el('div', { id: 'coupon-list' });
  const report = status();
  replace(root, el('h1', {}, 'Coupons'), card('New coupon', createForm(() => list(rows, 0, report))), card('Coupons', report, rows));
  await list(rows, 0, report);
}
