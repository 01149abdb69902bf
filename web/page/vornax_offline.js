// Makes the page installable and usable offline: registers the service
// worker (vornax_sw.js, written by the build with the site's version).
'use strict';
(() => {
  if (!('serviceWorker' in navigator)) return;
  window.addEventListener('load', () => {
    navigator.serviceWorker.register('vornax_sw.js', { updateViaCache: 'none' }).catch((e) => {
      console.log('The page cannot be kept for offline use: ' + (e && e.message ? e.message : e));
    });
  });
})();
