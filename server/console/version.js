// version: the game-version record ("Profile"/"version") that the game's start-up reads.
import { api } from './api.js';
import { card, el, field, replace, status } from './dom.js';

export async function render(root) {
  const current = await api('GET', '/v1/admin/version');
  const shown = el('span', { class: 'version', id: 'version-current' }, current.exists ? String(current.version) : 'not set');
  const input = el('input', { type: 'text', name: 'version', required: true, pattern: '[0-9]{1,6}\\.[0-9]{1,6}\\.[0-9]{1,6}', placeholder: '1.0.3', value: current.exists ? String(current.version) : '' });
  const report = status();
  const form = el('form', { id: 'version-form', class: 'form' }, field('New version', input, 'three numbers: major.minor.patch'), el('button', { type: 'submit' }, 'Publish version'), report);
  form.addEventListener('submit', async (event) => {
    event.preventDefault();
    report.clear();
    try {
      const v = await api('PUT', '/v1/admin/version', { version: input.value.trim() });
      replace(shown, v.version);
      report.ok(`The game now reads version ${v.version}.`);
    } catch (error) {
      report.fail(error);
    }
  });
  replace(
    root,
    el('h1', {}, 'Version gate'),
    card('Published version', el('p', {}, 'The game reads ', el('code', {}, 'Profile/version'), ' at start-up: ', shown)),
    card('Publish', form),
  );
}
