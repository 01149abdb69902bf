// The linter of the page's JavaScript and of its browser tests, run from the
// top of the tree by scripts/test.sh:
//   tests/web/node_modules/.bin/eslint -c tests/web/eslint.config.js
// (paths below are relative to the top of the tree).
'use strict';
const js = require('@eslint/js');
const globals = require('globals');

// The service worker's template holds the build's @NAME@ fields where its
// values go: they are read as values of the same kind.
const siteTemplate = {
  preprocess(text) {
    return [text.replace(/'@[A-Z_]+@'/g, "'field'").replace(/@[A-Z_]+@/g, '[]')];
  },
  postprocess(messages) { return messages.flat(); },
  supportsAutofix: false,
};

const checks = {
  ...js.configs.recommended.rules,
  // An unused catch binding is how the page says "whatever went wrong".
  'no-unused-vars': ['error', { caughtErrors: 'none' }],
  'no-var': 'error',
  'prefer-const': 'error',
  eqeqeq: ['error', 'always'],
  strict: ['error', 'global'],
};

module.exports = [
  { ignores: ['**/node_modules/**', 'build*/**'] },
  {
    files: ['web/page/**/*.js'],
    languageOptions: { ecmaVersion: 2022, sourceType: 'script', globals: { ...globals.browser } },
    rules: checks,
  },
  {
    files: ['web/site/*.js.in'],
    processor: siteTemplate,
    languageOptions: { ecmaVersion: 2022, sourceType: 'script', globals: { ...globals.serviceworker } },
    rules: checks,
  },
  {
    // An Emscripten library: its functions are copied into the program's
    // JavaScript, where these names are defined.
    files: ['web/library_vornax.js'],
    languageOptions: {
      ecmaVersion: 2022,
      sourceType: 'script',
      globals: { mergeInto: 'readonly', LibraryManager: 'readonly', SYSCALLS: 'readonly', FS: 'readonly', Module: 'readonly' },
    },
    rules: { ...checks, strict: 'off', 'no-var': 'off' },
  },
  {
    // Node, with functions that run in the page (page.evaluate).
    files: ['tests/web/**/*.js'],
    languageOptions: { ecmaVersion: 2022, sourceType: 'commonjs', globals: { ...globals.node, ...globals.browser } },
    rules: checks,
  },
];
