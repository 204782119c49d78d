// The page side of the script bridge: keeps the page's outgoing messages, signals the
// native side that some wait, and passes messages from native code to the page's
// handlers. Written for older engines (ES5).
(function (global) {
  if (global.Tamarack) { return; }
  var sendQueue = [];
  var messageHandlers = {};
  var responseCallbacks = {};
  var uniqueId = 1;
  var defaultHandler = null;
  var signalUrl = 'tmrkscheme://__TMRK_QUEUE_MESSAGE__';

  function signal() {
    global.location.href = signalUrl;
  }

  function doSend(message, responseCallback) {
    if (responseCallback) {
      var callbackId = 'cb_' + (uniqueId++) + '_' + new Date().getTime();
      responseCallbacks[callbackId] = responseCallback;
      message.callbackId = callbackId;
    }
    sendQueue.push(message);
    signal();
  }

  function init(handler) {
    if (defaultHandler) { throw new Error('Tamarack.init called twice'); }
    defaultHandler = handler;
  }

  function send(data, responseCallback) {
    doSend({ data: data }, responseCallback);
  }

  function registerHandler(name, handler) {
    messageHandlers[name] = handler;
  }

  function callHandler(name, data, responseCallback) {
    var message = { handlerName: name };
    if (data !== undefined) { message.data = data; }
    doSend(message, responseCallback);
  }

  function _fetchQueue() {
    var text = JSON.stringify(sendQueue);
    sendQueue = [];
    return text;
  }

  function dispatch(message) {
    if (message.responseId) {
      var callback = responseCallbacks[message.responseId];
      if (!callback) { return; }
      delete responseCallbacks[message.responseId];
      callback(message.responseData);
      return;
    }
    var respond = function () {};
    if (message.callbackId) {
      var callbackId = message.callbackId;
      respond = function (data) {
        doSend({ responseId: callbackId, responseData: data === undefined ? null : data });
      };
    }
    var handler = message.handlerName ? messageHandlers[message.handlerName] : defaultHandler;
    if (!handler) { return; }
    handler(message.data, respond);
  }

  function _handleMessageFromShell(text) {
    dispatch(JSON.parse(text));
  }

  global.Tamarack = {
    init: init,
    send: send,
    registerHandler: registerHandler,
    callHandler: callHandler,
    _fetchQueue: _fetchQueue,
    _handleMessageFromShell: _handleMessageFromShell
  };
})(this);
