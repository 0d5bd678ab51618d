// Keeps the page, its manifest and its icons for use without the server. The cache is named after what it
// holds (scripts/web writes the version), so a new page installs beside the old and replaces it once
// ready. Class lists beside the page are not kept: offline the page opens with the list it remembers.
var cacheName = 'ostrevane-@VERSION@';
// The page that registered the worker names itself: a folder may hold it under another name.
var page = new URL(self.location.href).searchParams.get('page') || 'ostrevane.html';
var kept = [page, 'manifest.webmanifest', 'icon-192.png', 'icon-512.png'];

self.addEventListener('install', function (event) {
    event.waitUntil(caches.open(cacheName).then(function (cache) {
        return cache.addAll(kept);
    }).then(function () {
        return self.skipWaiting();
    }));
});

self.addEventListener('activate', function (event) {
    event.waitUntil(caches.keys().then(function (names) {
        return Promise.all(names.filter(function (name) {
            return name.indexOf('ostrevane-') === 0 && name !== cacheName;
        }).map(function (name) {
            return caches.delete(name);
        }));
    }).then(function () {
        return self.clients.claim();
    }));
});

// What the cache holds comes from it, the folder's address as the page; the rest goes to the network.
self.addEventListener('fetch', function (event) {
    if (event.request.method !== 'GET') {
        return;
    }
    var url = new URL(event.request.url);
    var scope = new URL(self.registration.scope);
    if (url.origin !== scope.origin || url.pathname.indexOf(scope.pathname) !== 0) {
        return;
    }
    var name = decodeURIComponent(url.pathname.slice(scope.pathname.length));
    if (kept.indexOf(name) < 0) {
        return;
    }
    event.respondWith(caches.open(cacheName).then(function (cache) {
        return cache.match(name).then(function (hit) {
            return hit || fetch(event.request);
        });
    }));
});
