// notices: the notice feed the game's push listener polls. A notice goes out now or at a chosen
// time; a scheduled one can be withdrawn before it goes out, a published one taken off the feed
// (players who already fetched it keep it).
import { api, query } from './api.js';
import { card, confirmButton, el, field, pager, replace, secondsOf, status, table, time } from './dom.js';

const PAGE = 20;

function withdrawButton(path, report, after) {
  return confirmButton('Withdraw', 'Really withdraw?', async () => {
    try {
      await api('POST', path);
      report.ok('Withdrawn.');
    } catch (error) {
      report.fail(error);
    }
    await after();
  });
}

async function lists(scheduledRoot, publishedRoot, offset, report) {
  const page = await api('GET', `/v1/admin/notices?${query({ offset, limit: PAGE })}`);
  const again = () => lists(scheduledRoot, publishedRoot, offset, report);
  replace(
    scheduledRoot,
    table(
      [
        { title: 'goes out', cell: (n) => time(n.publish_at) },
        { title: 'title', cell: (n) => el('strong', {}, n.title) },
        { title: 'body', cell: (n) => el('span', { class: 'body' }, n.body) },
        { title: '', cell: (n) => withdrawButton(`/v1/admin/notices/scheduled/${n.id}/withdraw`, report, again) },
      ],
      page.scheduled,
      'Nothing scheduled.',
    ),
  );
  replace(
    publishedRoot,
    table(
      [
        { title: 'id', cell: (n) => n.id, class: 'num' },
        { title: 'published', cell: (n) => time(n.created_at) },
        { title: 'title', cell: (n) => el('strong', {}, n.title) },
        { title: 'body', cell: (n) => el('span', { class: 'body' }, n.body) },
        { title: '', cell: (n) => withdrawButton(`/v1/admin/notices/${n.id}/withdraw`, report, again) },
      ],
      page.items,
      'No notice in the feed.',
    ),
    pager(page, (next) => lists(scheduledRoot, publishedRoot, next, report)),
  );
}

function writeForm(onDone) {
  const title = el('input', { type: 'text', name: 'title', required: true, maxlength: 100, placeholder: '점검 안내' });
  const body = el('textarea', { name: 'body', required: true, maxlength: 1000, rows: 4, placeholder: '오늘 밤 점검이 있습니다.' });
  const when = el('input', { type: 'datetime-local', name: 'when' });
  const report = status();
  const form = el(
    'form',
    { id: 'notice-form', class: 'form' },
    field('Title', title),
    field('Body', body),
    field('Goes out', when, 'empty: now'),
    el('button', { type: 'submit' }, 'Publish'),
    report,
  );
  form.addEventListener('submit', async (event) => {
    event.preventDefault();
    report.clear();
    try {
      const at = secondsOf(when);
      if (at) {
        await api('POST', '/v1/admin/notices/scheduled', { title: title.value, body: body.value, publish_at: at });
        report.ok(`Scheduled for ${time(at)}.`);
      } else {
        const n = await api('POST', '/v1/admin/notices', { title: title.value, body: body.value });
        report.ok(`Published as notice ${n.id}.`);
      }
      form.reset();
      await onDone();
    } catch (error) {
      report.fail(error);
    }
  });
  return form;
}

export async function render(root) {
  const scheduled = el('div', { id: 'notices-scheduled' });
  const published = el('div', { id: 'notices-published' });
  const report = status();
  const reload = () => lists(scheduled, published, 0, report);
  replace(root, el('h1', {}, 'Notices'), card('Write a notice', writeForm(reload)), card('Scheduled', report, scheduled), card('In the feed', published));
  await reload();
}
