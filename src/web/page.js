// The page's glue: builds the controls the C++ host describes, forwards their events to it, and calls the
// Web APIs it asks for. Every decision is the host's or the window logic's.
var ostrevanePage = (function () {
    var controls = {};
    var fieldIndex = { h: 0, m: 1, s: 2 };
    var buttonIndex = { Command1: 0, Command2: 1, Command4: 2 };
    var layout = null;
    var client = null;
    var menu = null;
    var audio = null;
    var wakeTimer = null;
    var worker = null;
    var wakeLock = null;
    var canvas = null;
    // One formatter of each kind, made once: making one costs far more than formatting with it, and the
    // clock line's choice formats two dozen dates at the start.
    var formats = {};
    var emboldenAsked = false;
    var storageKey = 'ostrevane.classList';
    // The small window: a Picture-in-Picture window where the browser has one, and what it shows.
    var small = null;
    var smallTexts = {};

    function text(value, call) {
        if (value === null || value === undefined) {
            return call(0);
        }
        var size = lengthBytesUTF8(value) + 1;
        var pointer = _malloc(size);
        stringToUTF8(value, pointer, size);
        try {
            return call(pointer);
        } finally {
            _free(pointer);
        }
    }

    function putFile(name, bytes, besidePage) {
        var pointer = _malloc(bytes.length || 1);
        HEAPU8.set(bytes, pointer);
        text(name, function (namePointer) {
            _ostrevane_put_file(namePointer, pointer, bytes.length, besidePage);
        });
        _free(pointer);
    }

    function toBase64(bytes) {
        var binary = '';
        for (var i = 0; i < bytes.length; i += 0x8000) {
            binary += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
        }
        return btoa(binary);
    }

    function fromBase64(encoded) {
        var binary = atob(encoded);
        var bytes = new Uint8Array(binary.length);
        for (var i = 0; i < binary.length; ++i) {
            bytes[i] = binary.charCodeAt(i);
        }
        return bytes;
    }

    function readFile(file, then) {
        file.arrayBuffer().then(function (buffer) {
            putFile(file.name, new Uint8Array(buffer), false);
            text(file.name, then);
        });
    }

    function unlockAudio() {
        // A page may only start sound after a click or a key: the context is made then, for the alarm later.
        if (!audio && window.AudioContext) {
            audio = new AudioContext();
        }
        if (audio && audio.state === 'suspended') {
            audio.resume();
        }
    }

    // The browser's own date or time format, as toLocaleDateString and toLocaleTimeString give it.
    function format(kind, latin, fields) {
        var key = kind + (latin ? ' latn' : '');
        if (!formats[key]) {
            if (latin) {
                fields.numberingSystem = 'latn';
            }
            formats[key] = new Intl.DateTimeFormat(undefined, fields);
        }
        return formats[key];
    }

    // How much ink a text leaves in a font: a bold that is no darker than the regular is no bold at all.
    function ink(font, sample) {
        var drawing = document.createElement('canvas').getContext('2d', { willReadFrequently: true });
        drawing.canvas.width = 200;
        drawing.canvas.height = 64;
        drawing.font = font;
        drawing.textBaseline = 'top';
        drawing.fillText(sample, 4, 4);
        var pixels = drawing.getImageData(0, 0, 200, 64).data;
        var sum = 0;
        for (var i = 3; i < pixels.length; i += 4) {
            sum += pixels[i];
        }
        return sum;
    }

    // A face with no bold of its own, of medium weight, the browser shows bold as regular: such text is
    // drawn bold as the desktop draws it, a second time a little to the right.
    function emboldenWhereMissing() {
        layout.controls.forEach(function (entry) {
            var sample = entry.text.trim() || '2026';
            if (entry.bold && ink('bold 40px ' + entry.font, sample) < 1.1 * ink('40px ' + entry.font, sample)) {
                controls[entry.name].classList.add('embolden');
            }
        });
    }

    function reportFullScreen() {
        _ostrevane_full_screen_changed(document.fullscreenElement === client, client.clientWidth, client.clientHeight);
    }

    function hideMenu() {
        if (menu) {
            menu.remove();
            menu = null;
        }
    }

    // The window's menu as the logic has it now; kinds as MenuItem::Kind numbers them.
    var menuKinds = { action: 0, toggle: 1, option: 2, submenu: 3, separator: 4 };

    function menuItems(parent, items) {
        items.forEach(function (entry) {
            if (entry.kind === menuKinds.separator) {
                var line = document.createElement('hr');
                line.setAttribute('role', 'separator');
                parent.append(line);
                return;
            }
            var item = document.createElement('button');
            item.disabled = !entry.enabled;
            item.innerHTML = '<span></span><kbd></kbd>';
            item.firstChild.textContent = entry.text;
            item.lastChild.textContent = entry.key;
            parent.append(item);
            if (entry.kind === menuKinds.submenu) {
                var group = document.createElement('div');
                group.setAttribute('role', 'menu');
                group.setAttribute('aria-label', entry.text);
                group.className = 'submenu';
                group.hidden = true;
                item.setAttribute('role', 'menuitem');
                item.setAttribute('aria-haspopup', 'menu');
                item.setAttribute('aria-expanded', 'false');
                item.addEventListener('click', function () {
                    group.hidden = !group.hidden;
                    item.setAttribute('aria-expanded', String(!group.hidden));
                });
                menuItems(group, entry.items);
                parent.append(group);
                return;
            }
            item.setAttribute('role', entry.kind === menuKinds.toggle ? 'menuitemcheckbox'
                : entry.kind === menuKinds.option ? 'menuitemradio' : 'menuitem');
            if (entry.kind !== menuKinds.action) {
                item.setAttribute('aria-checked', String(entry.checked));
            }
            item.addEventListener('click', function () {
                hideMenu();
                _ostrevane_menu_chosen(entry.command, entry.value);
            });
        });
    }

    function openMenu(x, y) {
        hideMenu();
        menu = document.createElement('div');
        menu.setAttribute('role', 'menu');
        menu.id = 'windowMenu';
        menu.style.left = x + 'px';
        menu.style.top = y + 'px';
        menuItems(menu, JSON.parse(UTF8ToString(_ostrevane_menu())));
        menu.addEventListener('keydown', function (event) {
            // Up and Down move between the items, Esc closes the menu, as in a desktop menu.
            var items = Array.prototype.filter.call(menu.querySelectorAll('button'), function (item) {
                return item.offsetParent !== null && !item.disabled;
            });
            var at = items.indexOf(document.activeElement);
            if (event.key === 'ArrowDown' || event.key === 'ArrowUp') {
                event.preventDefault();
                event.stopPropagation();
                var step = event.key === 'ArrowDown' ? 1 : items.length - 1;
                items[(at + step) % items.length].focus();
            } else if (event.key === 'Escape') {
                event.preventDefault();
                event.stopPropagation();
                hideMenu();
            }
        });
        (document.fullscreenElement || document.body).append(menu);
        var first = menu.querySelector('button:not([disabled])');
        if (first) {
            first.focus();
        }
    }

    function listen() {
        window.addEventListener('pointerdown', unlockAudio, true);
        window.addEventListener('keydown', unlockAudio, true);
        window.addEventListener('pointerdown', function (event) {
            if (menu && !menu.contains(event.target)) {
                hideMenu();
            }
        }, true);
        document.addEventListener('keydown', function (event) {
            var field = event.target && fieldIndex[event.target.id];
            var used = text(event.key, function (key) {
                return _ostrevane_key(key, field === undefined ? -1 : field, event.altKey || event.ctrlKey || event.metaKey || event.shiftKey);
            });
            if (used) {
                event.preventDefault();
            }
        });
        client.addEventListener('dblclick', function (event) {
            if (event.target === client) {
                _ostrevane_background_double_clicked();
            }
        });
        client.addEventListener('contextmenu', function (event) {
            // On the background, or from the keyboard (the menu key, Shift+F10) anywhere but in a field,
            // which keeps its own menu for cutting and pasting.
            var onField = fieldIndex[event.target.id] !== undefined;
            if (event.target === client || (!onField && client.contains(event.target))) {
                event.preventDefault();
                var x = event.clientX, y = event.clientY;
                if (event.target !== client && x === 0 && y === 0) {
                    var rect = event.target.getBoundingClientRect();
                    x = rect.left + rect.width / 2;
                    y = rect.top + rect.height / 2;
                }
                openMenu(x, y);
            }
        });
        document.addEventListener('fullscreenchange', reportFullScreen);
        window.addEventListener('resize', reportFullScreen);
        document.addEventListener('visibilitychange', function () {
            _ostrevane_visibility_changed(document.hidden);
        });
        window.addEventListener('pagehide', function () {
            _ostrevane_closing();
        });
        window.addEventListener('dragover', function (event) {
            if (event.dataTransfer && Array.prototype.indexOf.call(event.dataTransfer.types, 'Files') >= 0) {
                event.preventDefault();
            }
        }, true);
        window.addEventListener('drop', function (event) {
            var file = event.dataTransfer && event.dataTransfer.files[0];
            if (file) {
                event.preventDefault();
                readFile(file, _ostrevane_list_dropped);
            }
        }, true);
    }

    function create(entry) {
        var tag = { label: 'div', field: 'input', button: 'button' }[entry.kind];
        var element = document.createElement(tag);
        element.id = entry.name;
        element.className = entry.kind;
        element.style.fontFamily = entry.font;
        element.style.fontWeight = entry.bold ? 'bold' : 'normal';
        if (entry.kind === 'field') {
            element.type = 'text';
            element.value = entry.text;
            element.setAttribute('aria-label', entry.accessibleName);
            element.addEventListener('blur', function () {
                _ostrevane_field_left(fieldIndex[entry.name]);
            });
            element.addEventListener('wheel', function (event) {
                event.preventDefault();
                _ostrevane_wheel(fieldIndex[entry.name], event.deltaY, event.deltaMode);
            }, { passive: false });
        } else {
            element.textContent = entry.text;
        }
        if (entry.kind === 'button') {
            element.type = 'button';
            element.addEventListener('click', function () {
                _ostrevane_clicked(buttonIndex[entry.name]);
            });
        }
        if (entry.colour) {
            element.style.color = entry.colour;
            element.style.backgroundColor = entry.background;
        }
        if (entry.framed) {
            element.classList.add('framed');
        }
        if (entry.centred) {
            element.classList.add('centred');
        }
        if (entry.tabIndex >= 0) {
            element.tabIndex = entry.tabIndex;
        }
        controls[entry.name] = element;
        client.append(element);
    }

    // The lists beside the page, asked for as soon as the logic names them, while the window is built.
    var besidePage = {};
    function fetchBesidePage(name) {
        if (!besidePage[name]) {
            besidePage[name] = fetch(new URL(name, location.href)).then(function (response) {
                return response.ok ? response.arrayBuffer() : null;
            }).catch(function () {
                return null;
            });
        }
        return besidePage[name];
    }

    Module.postRun = (Module.postRun || []).concat(function () {
        // A list this browser remembers comes first; else the lists beside the page, where it is served.
        var folder = location.href.replace(/[?#].*$/, '').replace(/[^/]*$/, '');
        var remembered = null;
        try {
            remembered = JSON.parse(localStorage.getItem(storageKey) || 'null');
        } catch (error) {
            remembered = null;
        }
        if (remembered) {
            putFile(remembered.name, fromBase64(remembered.bytes), false);
            text(remembered.name, function (list) {
                text(folder, function (pageFolder) {
                    _ostrevane_start(list, pageFolder);
                });
            });
            return;
        }
        Promise.all(layout.classLists.map(function (name) {
            return fetchBesidePage(name).then(function (buffer) {
                if (buffer) {
                    putFile(name, new Uint8Array(buffer), true);
                }
            });
        })).then(function () {
            text(folder, function (pageFolder) {
                _ostrevane_start(0, pageFolder);
            });
        });
    });

    function buildSmall(pip, layout) {
        var doc = pip.document;
        doc.title = layout.title;
        doc.body.style.cssText = 'margin:0;position:relative;overflow:hidden;background:#f0f0f0;';
        layout.controls.forEach(function (entry, index) {
            var element = doc.createElement(entry.kind === 'button' ? 'button' : 'div');
            element.id = entry.name;
            element.style.cssText = 'position:absolute;box-sizing:border-box;margin:0;display:flex;'
                + 'align-items:center;justify-content:center;white-space:pre;overflow:hidden;padding:0;';
            element.style.left = entry.rect[0] + 'px';
            element.style.top = entry.rect[1] + 'px';
            element.style.width = entry.rect[2] + 'px';
            element.style.height = entry.rect[3] + 'px';
            element.style.font = entry.font;
            if (entry.colour) {
                element.style.color = entry.colour;
                element.style.backgroundColor = entry.background;
            }
            element.textContent = smallTexts[entry.name] ? smallTexts[entry.name].text : entry.text;
            if (smallTexts[entry.name]) {
                element.style.fontSize = smallTexts[entry.name].pixels + 'px';
            }
            if (entry.kind === 'button') {
                element.type = 'button';
                element.addEventListener('click', function () {
                    _ostrevane_small_clicked(index - 2);
                });
            }
            doc.body.append(element);
        });
        pip.addEventListener('pagehide', function () {
            if (small === pip) {
                small = null;
                _ostrevane_small_closed();
            }
        });
    }

    return {
        canShowSmall: function () {
            return 'documentPictureInPicture' in window;
        },
        showSmall: function (on, json) {
            if (!on) {
                var open = small;
                small = null;
                if (open && open.close) {
                    open.close();
                }
                return;
            }
            var layout = JSON.parse(json);
            small = 'opening';
            window.documentPictureInPicture.requestWindow({ width: layout.width, height: layout.height })
                .then(function (pip) {
                    if (small !== 'opening') {
                        pip.close();
                        return;
                    }
                    small = pip;
                    buildSmall(pip, layout);
                }, function (error) {
                    // Refused (no click to open it from): the full window stays.
                    console.warn(error);
                    small = null;
                    _ostrevane_small_closed();
                });
        },
        setSmallCaption: function (name, value, pixels) {
            smallTexts[name] = { text: value, pixels: pixels };
            var element = small && small.document && small.document.getElementById(name);
            if (element) {
                element.textContent = value;
                element.style.fontSize = pixels + 'px';
            }
        },
        build: function (json) {
            layout = JSON.parse(json);
            layout.classLists.forEach(fetchBesidePage);
            document.title = layout.caption;
            document.getElementById('caption').textContent = layout.caption;
            client = document.getElementById('window');
            client.style.width = layout.width + 'px';
            client.style.height = layout.height + 'px';
            layout.controls.forEach(create);
            listen();
        },
        place: function (name, left, top, width, height, font) {
            var style = controls[name].style;
            style.left = left + 'px';
            style.top = top + 'px';
            style.width = width + 'px';
            style.height = height + 'px';
            style.fontSize = font + 'px';
        },
        returnText: function (value) {
            var size = lengthBytesUTF8(value) + 1;
            var pointer = _malloc(size);
            stringToUTF8(value, pointer, size);
            return pointer;
        },
        fieldText: function (name) {
            return controls[name].value;
        },
        setFieldText: function (name, value) {
            controls[name].value = value;
        },
        setFieldLocked: function (name, locked) {
            controls[name].readOnly = locked;
        },
        setCaption: function (name, value, pixels, whole) {
            var element = controls[name];
            element.textContent = value;
            element.style.fontSize = pixels + 'px';
            if (whole === null) {
                element.removeAttribute('aria-label');
            } else {
                element.setAttribute('aria-label', whole);
            }
        },
        measureText: function (font, value) {
            canvas = canvas || document.createElement('canvas').getContext('2d');
            // Setting a font parses it again, even the same one.
            if (canvas.font !== font) {
                canvas.font = font;
            }
            return Math.ceil(canvas.measureText(value).width);
        },
        showWindow: function (focus) {
            document.body.classList.add('shown');
            // The window opens where the page starts: nothing to scroll to, so no layout is asked for here.
            controls[focus].focus({ preventScroll: true });
            // Asked once the first frame has loaded the faces, not before it: loading them costs more than
            // anything else at the start.
            if (!emboldenAsked) {
                emboldenAsked = true;
                requestAnimationFrame(function () {
                    setTimeout(emboldenWhereMissing);
                });
            }
        },
        beep: function (frequency, seconds) {
            unlockAudio();
            if (!audio) {
                return;
            }
            var tone = audio.createOscillator();
            var volume = audio.createGain();
            tone.frequency.value = frequency;
            volume.gain.value = 0.2;
            tone.connect(volume).connect(audio.destination);
            tone.start();
            tone.stop(audio.currentTime + seconds);
        },
        showMessage: function (message, title, value, answers, dismiss) {
            var dialog = document.createElement('dialog');
            dialog.className = 'message';
            dialog.setAttribute('aria-labelledby', 'title' + message);
            dialog.setAttribute('aria-describedby', 'text' + message);
            dialog.innerHTML = '<h2></h2><p></p><div class="answers"></div>';
            dialog.children[0].id = 'title' + message;
            dialog.children[0].textContent = title;
            dialog.children[1].id = 'text' + message;
            dialog.children[1].textContent = value;
            var closed = false;
            function close(answer) {
                if (closed) {
                    return;
                }
                closed = true;
                dialog.close();
                dialog.remove();
                _ostrevane_message_closed(message, answer);
            }
            answers.forEach(function (offered) {
                var button = document.createElement('button');
                button.type = 'button';
                button.textContent = offered[1];
                button.addEventListener('click', function () {
                    close(offered[0]);
                });
                dialog.children[2].append(button);
            });
            dialog.addEventListener('cancel', function (event) {
                event.preventDefault();
                close(dismiss);
            });
            (document.fullscreenElement || document.body).append(dialog);
            dialog.showModal();
            dialog.querySelector('button').focus();
        },
        chooseFile: function (title, accept) {
            var input = document.createElement('input');
            input.type = 'file';
            input.accept = accept;
            input.title = title;
            input.addEventListener('change', function () {
                if (input.files[0]) {
                    readFile(input.files[0], _ostrevane_list_chosen);
                } else {
                    _ostrevane_list_chosen(0);
                }
            });
            input.addEventListener('cancel', function () {
                _ostrevane_list_chosen(0);
            });
            input.click();
        },
        setFullScreen: function (on) {
            if (on && document.fullscreenElement !== client) {
                client.requestFullscreen().catch(reportFullScreen);
            } else if (!on && document.fullscreenElement) {
                document.exitFullscreen().catch(reportFullScreen);
            }
        },
        holdAwake: function (hold) {
            if (wakeLock) {
                wakeLock.then(function (sentinel) {
                    sentinel.release();
                }, function () {});
                wakeLock = null;
            }
            if (hold && navigator.wakeLock) {
                wakeLock = navigator.wakeLock.request('screen');
                wakeLock.catch(function () {});
            }
        },
        ended: function (value) {
            document.body.classList.add('ended');
            client.inert = true;
            document.getElementById('ended').textContent = value;
            document.querySelectorAll('dialog').forEach(function (dialog) {
                dialog.remove();
            });
        },
        armWake: function (delay, inWorker) {
            clearTimeout(wakeTimer);
            if (delay >= 0) {
                wakeTimer = setTimeout(_ostrevane_wake, delay);
            }
            if (inWorker && !worker) {
                var source = 'var timer;onmessage=function(e){clearTimeout(timer);'
                    + 'if(e.data>=0){timer=setTimeout(function(){postMessage(0);},e.data);}};';
                worker = new Worker(URL.createObjectURL(new Blob([source], { type: 'text/javascript' })));
                worker.onmessage = function () {
                    _ostrevane_wake();
                };
            }
            if (worker) {
                worker.postMessage(inWorker ? delay : -1);
            }
        },
        decodeLegacy: function (bytes) {
            var decoder;
            try {
                decoder = new TextDecoder('gb18030');
            } catch (error) {
                decoder = new TextDecoder('gbk');
            }
            return decoder.decode(bytes);
        },
        wallClock: function () {
            var now = new Date();
            return [now.getFullYear(), now.getMonth() + 1, now.getDate(), now.getHours(), now.getMinutes(),
                now.getSeconds(), now.getMilliseconds()];
        },
        localeDate: function (year, month, day, latin) {
            return format('date', latin, { year: 'numeric', month: 'numeric', day: 'numeric' })
                .format(new Date(year, month - 1, day));
        },
        localeTime: function (hour, minute, second, latin) {
            return format('time', latin, { hour: 'numeric', minute: 'numeric', second: 'numeric' })
                .format(new Date(2000, 0, 1, hour, minute, second));
        },
        remember: function (name, bytes) {
            try {
                localStorage.setItem(storageKey, JSON.stringify({ name: name, bytes: toBase64(bytes) }));
            } catch (error) {
                console.warn(error);
            }
        },
    };
})();
