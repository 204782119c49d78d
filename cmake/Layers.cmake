# The layers of the tree: every library, its layer, its folder, what it holds and where to
# start reading it (docs/MAP.md is made from this table: cmake -P cmake/DialerMap.cmake).
#
#   dialer_layer(<layer> <target> <folder> "<what it holds>" [<file to start with>...])
#
# A library may use (link or include) only libraries of lower layers. Two libraries of one
# layer are siblings and use neither the other, unless a dialer_layer_allow(<user> <used>)
# row below says so. Configuring fails, naming both, on any other dependency, and on a
# library that has no row here. A page opens a page of a higher library through its route
# (app/uikit/Navigator.h); a lower library that must call a higher one asks through a typed
# client of its own, which app/shell installs once at launch. The application's libraries
# are ordered by who uses whom: an area's data side below its screens, and screens above the
# rows, views and controllers of other areas that they use. The screen libraries that no
# other library uses (their pages open only through their routes) sit side by side in one
# band, layer 181, just below the shell: siblings, none of them uses another.

# The platform (our stand-in for the phone OS) and the native cores.
dialer_layer(1 platform_base platform/base
  "what every layer shares and that needs only the standard library: UTF-8/UTF-16 text and UTF-16 ranges, the JSON string escaper, mutexes with thread-safety annotations, the hook slot"
  Utf.h Mutex.h ThreadAnnotations.h HookSlot.h JsonEscape.h)
dialer_layer(2 vellum vellum
  "the offline data library (caller identification data files), C API `vl_*`"
  vellum.h)
dialer_layer(2 calder calder
  "the service-request library: features, requests, responses, the message catalogue and its URL, JSON and XML marshallers"
  Feature.h Messages.def Services.def ZVFeature.h SecureFeature.h)
dialer_layer(2 platform_dispatch platform/dispatch
  "threads and time: the clock (real or fake), run loops, timers, queues, queue timers, the sequence checker of one-thread types, the test pump and the count of work in flight that it waits for; spans of time are `Duration`, dates stay doubles of seconds since 1970"
  Clock.h RunLoop.h Timer.h Queue.h SequenceChecker.h Pump.h PendingWork.h Duration.h)
dialer_layer(3 platform_foundation platform/foundation
  "values, text helpers, dates, property lists, keyed archives, JSON, regular expressions, files, user defaults, notifications, localisation, device info"
  Value.h Text.h UserDefaults.h NotificationCenter.h Files.h)
dialer_layer(3 platform_media platform/media
  "system sounds, the voice device, the audio session (category, loudspeaker, route, proximity), the player of sound files, the camera's authorisation, the microphone permission, the camera (back camera, capture session, a metadata output reading codes with zxing-cpp; frames injected on the device side)"
  SystemSounds.h SoundDevice.h AudioSession.h AudioPlayer.h CameraAuthorization.h Camera.h)
dialer_layer(3 platform_net platform/net
  "HTTP (libcurl), resumable asynchronous transfers, gzip, reachability of the network, TCP and UDP sockets"
  HttpClient.h HttpTransfer.h HttpQueue.h ReachabilitySource.h TcpSocket.h UdpSocket.h)
dialer_layer(3 tallis_number tallis/number
  "the number core: options, country rules, the rule manager, number objects and cache, attribution, dial rules, profiles"
  PhoneRuleManager.h PhoneNumber.h NumberAttribution.h DialRule.h Option.h)
dialer_layer(3 tallis_search tallis/search
  "the contact engine: T9, pinyin, Latin and initials search over contacts and numbers"
  ContactEngine.h SearchEngine.h CharTables.h)
dialer_layer(4 tallis_yellow tallis/yellow
  "the number-data sets (national and city packages) the contact engine searches"
  YellowSearch.h)
dialer_layer(4 platform_addressbook platform/addressbook
  "the simulated phone's address book: people, groups, sources, its store and change notes"
  AddressBook.h ABPerson.h AddressBookStore.h)
dialer_layer(4 platform_telephony platform/telephony
  "the carrier and cellular state of the simulated phone; the call centre with scripted call events, dial links (tel, telprompt) and the no-telephony setting"
  Telephony.h CallCenter.h)
dialer_layer(4 platform_kits platform/kits
  "recorders standing in for the phone's kits (share, message composers, photo album, push, analytics, payment, the marketplace kit)"
  AnalyticsKit.h ShareKit.h MessageComposers.h)
dialer_layer(4 platform_ui platform/ui
  "the headless UI layer: views, windows, labels, images, gestures, tables and the interposer that stands between a table and its source, text measuring, animation, the renderer"
  View.h Window.h Application.h Renderer.h EventInjector.h TableInterposer.h)
dialer_layer(4 platform_web platform/web
  "one web-view interface; a headless script-engine view for tests"
  WebView.h HeadlessWebView.h)
dialer_layer(4 platform_sip platform/sip
  "our SIP user agent: signalling (belle-sip), media (mediastreamer2, oRTP), relay-only ICE with connectivity checks, FEC, the SIP queue"
  SipCallAgent.h SipRegistration.h MediaSession.h Fec.h SipQueue.h)
dialer_layer(4 platform_net_testserver platform/net/testserver
  "the loopback HTTP and HTTPS server of the tests, with its test certificate authority; loopback UDP peers, STUN and advertisement responders"
  HttpTestServer.h TestCertificateAuthority.h)
dialer_layer(5 platform_sip_testing platform/sip/testing
  "starting helper processes (the TURN server) for the SIP tests and benchmarks"
  ProcessLauncher.h)
dialer_layer(5 platform_addressbookui platform/addressbookui
  "the address book's own screens: the new-person editor (also the edit screen) and the people picker, finished from the device side"
  NewPersonViewController.h PeoplePickerNavigationController.h)
dialer_layer(5 platform_media_picker platform/media/picker
  "the image picker (the camera roll's pictures or the camera, with the crop step), also finished from the device side; the camera picture of a capture session"
  ImagePickerController.h CaptureVideoPreviewView.h)
dialer_layer(5 platform_messageui platform/messageui
  "the text-message composer's screen: recipients and text, send and cancel, over the page that presents a composer (installed at launch)"
  MessageComposeViewController.h)
dialer_layer(5 platform_web_webkit platform/web/webkit
  "the WebKitGTK web view of the running application"
  WebKitGtkView.h)

# The application, by area.
dialer_layer(10 app_foundation app/foundation
  "foundation helpers: user defaults, strings, dates, timers, files, the application's configuration, the start-up state"
  UserDefaultsManager.h AppConfiguration.h StringAdditions.h DateTimeUtil.h TimerTickerManager.h NativeTextConversions.h)
dialer_layer(11 app_foundation_usage app/foundation/usage
  "usage recording and upload"
  DialerUsageRecord.h UsageRecorder.h UsageProcessor.h UsageStrategyController.h)
dialer_layer(11 app_foundation_analytics app/foundation/analytics
  "analytics"
  ZVAnalyticManager.h ZVAnalyticAgentUmeng.h)
dialer_layer(12 app_foundation_database app/foundation/database
  "the main database"
  DataBaseModel.h AdvancedCalllog.h)
dialer_layer(13 app_foundation_settings app/foundation/settings
  "the application settings record (appSettingsData.plist over its packaged copy) and the free-call switches; what it asks of the free-call side goes through the free-call engine's and the free-call configuration's clients"
  AppSettingsModel.h)
dialer_layer(14 app_foundation_history app/foundation/history
  "the bonus-history store (the zuvi_history table) and its manager; a table of the main database, below the network glue that fills it"
  ZuviHistoryManager.h ZuviHistoryDBA.h C2CHistoryInfo.h)
dialer_layer(30 app_numbers app/numbers
  "numbers: normalisation, formatting, attribution, dial rules"
  PhoneNumber.h FormatPhoneNumber.h MagicUltis.h SmartDailerSettingModel.h)
dialer_layer(40 app_search app/search
  "the contact engine's wrapper: the engine, its city and yellow-page data"
  TallisEngine.h SearchItemModel.h YellowFileModel.h)
dialer_layer(50 app_net_download app/net/download
  "package downloads (resume, checked unpacking)"
  NetworkDataDownloader.h NetworkDataDownloaderWrapper.h NetworkDataDownloadManager.h)
dialer_layer(51 app_net app/net
  "service channels, the feature executor and its deferred-call queue, reachability, the scheduled server visits, the network helpers"
  CalderFeatureExecutor.h CalderChannelManager.h HttpSender.h FeatureQueue.h Reachability.h ScheduleInternetVisit.h FunctionUtilityNet.h)
dialer_layer(60 app_uikit app/uikit
  "the UI kit's base: the shared helpers, screen metrics, the application context (navigation, notification scheduler), alert handlers, the navigator and the typed page routes"
  FunctionUtility.h ScreenMetrics.h AppContext.h DefaultUIAlertViewHandler.h Navigator.h PageRoutes.h)
dialer_layer(61 app_uikit_skin app/uikit/skin
  "skins: the resource manager, the style binding of views to skin keys, skin information, the image cache"
  ZVDialerResourceManager.h ZVDialerColor.h SkinHandler.h WithSkin.h)
dialer_layer(61 app_uikit_media app/uikit/media
  "image, dialog and system-sound helpers"
  ImageUtils.h DialogUtil.h FennickSystemService.h)
dialer_layer(62 app_uikit_controls app/uikit/controls
  "controls: buttons, labels and rich labels, text fields, the one page header component (bar, title, back, left and right buttons, light form) and tab bars, the page control, small views"
  PageHeader.h ZVUIButton.h ZVButton.h HeaderBar.h ZVRichLabel.h CustomTextField.h BaseTabBar.h)
dialer_layer(63 app_uikit_rows app/uikit/rows
  "table rows: the skinned cell and its backgrounds, the common data, editing and created cells"
  FennickTableViewCell.h BaseCommonCell.h CommonDataCell.h ZVCreateCell.h)
dialer_layer(64 app_uikit_sheets app/uikit/sheets
  "sheets over a page: pop-up and pull-down sheets, the drawn alert view, toasts"
  FennickPopUpSheet.h PullDownSheet.h FennickAlertView.h Toast.h)
dialer_layer(65 app_uikit_pages app/uikit/pages
  "page classes: the page base every page of the application derives from (its standard view, or the page's own with a header through the header component), the web page, selection list pages, the navigation controller and its transitions"
  FennickViewController.h FennickWebViewController.h CommonSingleSelectTableViewController.h NavigationControllerZV.h)
dialer_layer(66 app_uikit_skinpage app/uikit/skinpage
  "the skin settings page: installed and online skin grids and their item views, the online skin list, skin package downloads installed through a staging folder"
  SkinSettingViewController.h WebSkinInfoProvider.h SkinDataDownloadJob.h LocalSkinItemView.h RemoteSkinItemView.h)
dialer_layer(70 app_presentation app/presentation
  "presentation library (promotions, toasts, guide points)"
  PresentationSystem.h PresentationXMLParser.h PresentToast.h PresentConfigUpdater.h PelhamManager.h)
dialer_layer(71 app_presentation_ui app/presentation/ui
  "what the presentation library puts on screen: the dial page's tool-bar strip, the first-launch guide, new-feature badges, cover guides and reminders, the dial-pad search guide; the guide's login goes through its client, its privacy page opens through its route"
  PelhamToolBarView.h FeatureGuideTipsController.h HighlightTip.h CommonCoverGuide.h DialerGuideAnimationManager.h)
dialer_layer(80 app_contacts app/contacts
  "address book, contact records and the contact cache"
  ZVAddressBook.h Person.h ContactCacheDataManager.h NumberPersonMappingModel.h ContactPropertyCacheManager.h SyncContactInApp.h)
dialer_layer(90 app_callerid app/callerid
  "caller identification, its daily update and city data"
  QueryCallerid.h CallerDBA.h LocalCallerUtil.h CallerIDModel.h YellowCityDataManager.h)
dialer_layer(91 app_callerid_ui app/callerid/ui
  "caller identification's screens: the caller-type mark that list rows show"
  CallerTypeSticker.h)
# The call-history area: its data side in app/calllog, its screens (the contact row every
# list shows) in ui/.
dialer_layer(100 app_calllog app/calllog
  "call history (data side)"
  CallLog.h CallLogDBA.h ZVQueryCallogDefault.h)
dialer_layer(101 app_calllog_ui app/calllog/ui
  "the call-history screens: the contact row, a contact or number with its caller id, call status face and stickers"
  BaseContactCell.h CallStatusFaceView.h FaceSticker.h)
# The gesture area: its data side (the recogniser, the gesture library, names, the model)
# in app/gesture; its screens in ui/, in the libraries the dial pad's order needs: the layer
# over the keys and its bar below the dial pad, the gesture pages above the contact lists.
dialer_layer(104 app_gesture_recognizer app/gesture/recognizer
  "the gesture recogniser (16-point templates, rotation search) and the gesture files' JSON with its fixed points writer"
  GLGestureRecognizer.h GesturePointsJson.h)
dialer_layer(105 app_gesture app/gesture
  "the gesture area's data: the gesture library and its three files, gesture names and labels, the shared gesture model and its switch, the notices between the layer, its bar and the pages, the gesture client the launch installs"
  GestureModel.h GestureRecognizer.h GestureUtility.h Gesture.h GestureNotifications.h GestureClient.h)
dialer_layer(106 app_gesture_ui_pad app/gesture/ui/pad
  "the gesture screens over the dial pad: the layer over the dial-pad keys that draws and recognises a stroke, what the keys ask of it, the unrecognised-gesture bar; below the dial pad that places them"
  PhonePadGestureView.h GesturePadKeyDelegate.h GestureUnRecognizerBar.h)
# The payments area: the hand-over of orders in app/payments; the transfer to a contact with
# its dialog in ui/, below the contact screens that offer the transfer.
dialer_layer(106 app_payments app/payments
  "payments: the hand-over of pages' Alipay and WeChat Pay orders to the kits and their one-shot results"
  AlipayController.h)
dialer_layer(107 app_payments_ui app/payments/ui
  "the Alipay transfer to a contact: payee numbers, the download prompt, the confirmation with its dialog, the transfer form"
  AlipayUtil.h AlipayPopupView.h)
# The contact screens area has no data side of its own (the contact records are in
# app/contacts): the composers and the screens for one person are in ui/.
dialer_layer(110 app_contactinfo_ui_composer app/contactinfo/ui/composer
  "message and mail composers"
  ZVMFMessageActionController.h ZVMFMailActionController.h)
dialer_layer(113 app_contactinfo_ui_screens app/contactinfo/ui/screens
  "the screens opened for one person: address-book editor, picker and choice sheets, contact photo, note editor, FaceTime, Alipay and group choice (whose selector page opens through its route)"
  ZVABPersonActionController.h ZVContactPhotoActionController.h ContactEditNoteView.h)
# The account area: its data side (the free-call account store, the login page's requests)
# in app/account; its screens in ui/, in the libraries the login contract's order needs:
# the top sections, the personal centre's base below the login contract that reads its
# market toast, the login contract, sharing and alerts, then the personal centre above the
# contract; the login pages sit in the band of pages no library uses.
dialer_layer(114 app_account app/account
  "the account area's data: the free-call account store (minutes, traffic bonus and profile fetched off the main thread, a notice to the pages after each), the login page's requests (verification code, sign-in) run on the service queue"
  VoipAccountStore.h LoginRequests.h)
dialer_layer(115 app_account_ui_topsection app/account/ui/topsection
  "the top sections of the free-call and account pages: the header bar with its back and icon buttons, the balance wave header and its water layers; below the account pages and the free-call settings page that use them"
  VoipTopSectionHeaderBar.h WaveTopSectionView.h FlowWaterWaveView.h)
dialer_layer(119 app_account_ui_centre_base app/account/ui/centre/base
  "the personal centre's base: the built-in avatars, the market toast and its package (confined folder, checked unpacking), the entry icon of the tab headers; below the login contract, which reads the market toast, and the dial pad, which places the icon"
  PersonalCenterUtility.h EntranceIcon.h FrameAnimationView.h)
dialer_layer(120 app_account_ui_share app/account/ui/share
  "sharing: the WeChat and QQ share controllers, invitations and short links, the free-call share sheet and the invitation pop-up"
  FunctionUtilityShare.h ZVShareController.h QQShareController.h VoipShareAllView.h VoipShareView.h)
dialer_layer(120 app_account_ui_relogin app/account/ui/relogin
  "the login contract: the login controller and its delegates, account state and logout, the re-login prompt; the pages it opens (login, guide, free-call settings, wallet, market and coupon pages) open through their routes; the message box, the push device report and the free-call engine go through their clients"
  LoginController.h DefaultLoginController.h LoginProtocol.h CalderReLogin.h)
dialer_layer(181 app_account_ui_login app/account/ui/login
  "the login pages: the phone-number login page, the guide after registration, the contact-rows page, their rows and header bar"
  CommnonLoginViewController.h LoginGuideViewController.h LoginPages.h)
dialer_layer(122 app_account_ui_centre app/account/ui/centre
  "the personal centre: its page, the function rows and their sections, the head views and their factory, the market icon and its factory, the avatar chooser; the settings pages they open open through their routes"
  PersonalCenterController.h CenterOperateManager.h HeadViewFactory.h AbsHeadView.h HeadViewMarketIcon.h MarketViewFactory.h PhotoSelectView.h)
dialer_layer(120 app_account_ui_alerts app/account/ui/alerts
  "daily-reward alert"
  CheckboxAlertView.h)
# The web area: its data side (the page storage, the script bridge, the link model) in
# app/web; its pages and the page commands that open them in ui/.
dialer_layer(129 app_web app/web
  "the web area's data: the page storage, the script bridge, the page values, the link model, the local-services detail model, the picture saver, what the web pages ask of the areas above them (calls, the start-up alert, the rewards commands, the city table)"
  LocalStorage.h Tamarack.h QXUrl.h YellowDetailModel.h WebRewardsClient.h WebPagesState.h)
dialer_layer(130 app_web_ui app/web/ui
  "web pages: the general web page and its view, the page-command handler with its commands, the local-services web page and the opening of a link in it, the code scanner"
  CommonWebViewController.h YellowPageWebViewController.h FennickWebHandler.h LinkPage.h ScanRootViewController.h)
# The rewards area: its data side (the wallet's store) in app/rewards; its screens in ui/:
# the task-bonus claim and the share-bonus check above the page storage and the share
# sheet, the wallet above the login contract and the web pages; the call path, the
# free-call settings page and the launch use them.
dialer_layer(131 app_rewards app/rewards
  "the rewards area's data: the wallet's store, which fetches the bonus history of a type and the traffic account on the service queue and hands the pages the stored events and traffic bonus on the main thread, and the scheduled fetch of the traffic history"
  BonusStore.h)
dialer_layer(132 app_rewards_ui_bonus app/rewards/ui/bonus
  "task bonuses: the claim entry with its once-a-day rule (Beijing calendar) and standard texts; the share-bonus check with its kept offers and the red-packet offer view"
  TaskBonusManager.h LumenShare.h PreShareView.h)
dialer_layer(132 app_rewards_ui_stream app/rewards/ui/stream
  "the data-traffic wallet with its wave header and help dialog, the bonus history page of one bonus type with its event rows (opened from the free-call settings page's header button and the wallet), the extraction's account-name step and result pop-up, the business-number notice, and the marketplace kit wrapper with the extraction commands"
  FlowEditViewController.h UserStreamViewController.h ZuviStreamCell.h FlowInputNameView.h FlowInputResultView.h FlowBusinessFailViewController.h TaeClient.h)
dialer_layer(135 app_localservices app/localservices
  "the local-services index: section and item records, the validity filter, the index model with its merge and sort, the index-file download and the click-hidden record, the home-page data manager with the list's sections and rows, the data updater and the store that runs the home's fetches and loads"
  IndexData.h IndexSections.h IndexItems.h IndexFilter.h IndexJsonUtils.h UIDataManager.h UpdateService.h
  LocalServicesStore.h)
dialer_layer(136 app_localservices_ui app/localservices/ui
  "the local-services screens: the home page's rows and cells with the list's row heights, new cells and refills, the pressable view and the cells' icon loader, the category pages and the city selector"
  UIDataManagerTable.h YPUIView.h NewCategoryRowView.h SearchRowView.h YPIconLoader.h CategoryExtendViewController.h CitySelectView.h)
# The service accounts' store sits on the network glue and the main database; their screens
# sit above the local-services views they derive from and below the dial page and the
# local-services tab, which place the entry button.
dialer_layer(137 app_serviceaccounts app/serviceaccounts
  "service accounts' data: the per-user store of accounts and messages over the main database, and the store's account, message and older-message fetches, run off the main thread with a notice to the pages after each"
  PublicNumberProvider.h PublicNumberStore.h PublicNumberFetch.h)
dialer_layer(138 app_serviceaccounts_ui app/serviceaccounts/ui
  "service accounts' screens: the message card with its row height, the menu bar, the entry button with its unread dot, the list page with its rows, the detail page with its pull for older messages, the message box (local cards in MessageBoxList.plist and the presentation toasts) with its card view"
  PublicNumberListController.h PublicNumberMessageView.h ZVBottomBar.h PublicNumberCenterView.h PublicNumberDetailController.h MessageBoxManager.h MessageBoxUIView.h)
dialer_layer(140 app_notifications app/notifications
  "in-app notifications and their scheduler, start-up alerts, the rate-the-app rule"
  NotificationScheduler.h ZVNotification.h NotificationAlertManger.h RateAppView.h)
dialer_layer(145 app_feedback app/feedback
  "the feedback centre's data: the conversation store (FeedBack.plist) and its sending through the feedback kit, photo uploads, replies and the remark, the automatic replies and tags of the rule files"
  ZVFeedbackManager.h UMFeedbackMessage.h AutoFeedback.h AutoTag.h)
dialer_layer(181 app_feedback_ui app/feedback/ui
  "the feedback centre's screens: the FAQ page, the conversation page with its cells and bubble sizes, the contact pop-up"
  UMFeedbackFAQController.h UMFeedbackController.h MessageListCell.h UserInfoCollectView.h)
dialer_layer(150 app_jobs_ops app/jobs/ops
  "server-driven data operations (uploads of contacts and call history, page storage)"
  CalderDataExecutor.h RequiredCalderExecutorHelper.h)
dialer_layer(151 app_jobs_schedule app/jobs/schedule
  "scheduled background tasks"
  ScheduleTaskManager.h ScheduleTask.h)
dialer_layer(160 app_voip app/voip
  "free calls: the entry points, SIP manager, edge choice, call-back requests, call tones, cellular calls, product-user directory"
  VOIPCall.h PJSIPManager.h VoipBackCall.h EdgeSelector.h CallRingUtil.h VoipSystemCallInteract.h ZuviMembersManager.h VoipUtils.h)
# The calling area: its data side (the in-call and after-call advertisements, the call
# record, the numbers kept from IP dialling) in app/calling; its screens in ui/, in the
# libraries the call path's order needs: views, then displays and controls, the call path's
# pop-ups, the call path that shows them, and the calling screen and after-call page that
# redial through it.
dialer_layer(161 app_calling app/calling
  "the calling area's data: the in-call advertisement (its Protocol Buffers messages compiled at build time, their datagram frame, the client that asks the advertisement servers over UDP before a call and reports display and click), the after-call advertisement manager, the after-call page's records (the ended call, the header, middle and action content), the numbers kept from IP dialling"
  CallCommercialManager.h CommercialFrame.h AdMessages.proto HangupCommercialManager.h HangupModels.h IPExcudeNumberModelManager.h)
dialer_layer(162 app_calling_ui_views app/calling/ui/views
  "the calling screens' views: the animated status text, the three-line state text, the call-fee notice, the breathing circles, the free-call introduction strip"
  CallingAnimateTextView.h CallingStateTextView.h VoipTopSectionMiddleView.h)
dialer_layer(163 app_calling_ui_displays app/calling/ui/displays
  "the calling screen's displays: call state lines with caller identity, call progress in the breathing circles, seasonal snow from the presentation system's background"
  CallStateDisplay.h CallProceedingDisplay.h SnowGenerator.h)
dialer_layer(163 app_calling_ui_controls app/calling/ui/controls
  "the calling screen's controls: the round call button, the function-button panel with the try-call-back bubble, the warning banner, the in-call tone keypad and its display"
  VoipSimpleButton.h CallFunctionButtons.h CallHeaderView.h CallKeyboard.h CallKeyboardDisplay.h)
dialer_layer(164 app_calling_ui_popups app/calling/ui/popups
  "the call path's pop-ups: the free-call chooser and its advertisement cell, the landline area-code pop-up and its field, the first free-call prompt, the roaming notice and the other free-call notices"
  VoipCallPopUpView.h VoipFirstCallView.h VoipLandlineAddZoneView.h CallCommercialCell.h VoipInternationalRoamingView.h FreeCallNotices.h)
dialer_layer(170 app_calling_ui_call app/calling/ui/call
  "the call path: every outgoing call, number classes, IP prefix, call state, maintenance codes, with the pop-ups it shows"
  ZVCallActionController.h TestSupport.h)
# The after-call page redials through the call path, so it sits above it, in the band of
# pages no library uses.
dialer_layer(181 app_calling_ui_hangup app/calling/ui/hangup
  "the calling screen (start, talk time and free minutes, call events, hang-up) and the call-back wizard; the after-call page: the header, middle and action content generators (error, guides, advertisement), the page with its header band, middle block and action block"
  CallViewController.h CallbackWizardViewController.h HangupModelGenerators.h HangupViews.h HangupController.h)
dialer_layer(170 app_dialer_search app/dialer/search
  "the dial pad's search front ends: searchers over contacts, call history and numbers, their data cache and search thread"
  ZVSearchFrontEnds.h ZVSearchers.h SearchDataCache.h SearchEngineThread.h)
dialer_layer(171 app_dialer_ui_calllog app/dialer/ui/calllog
  "call-history rows, their swipe and tap actions, the title, clearing calls"
  CallLogCell.h WithEyeViewForBaseContactCell.h PanContactsCellStrategy.h ZVClearCallLogActionController.h)
# The operation commands and the long-press mode sit above the call path; the dial pad's
# lists and the contact lists install the mode.
dialer_layer(171 app_dialer_ui_operation app/dialer/ui/operation
  "operation commands on one list item (call, message, copy, share, contact edits, favourites, call removal, Alipay), their factory by type number, the long-press mode of a list with its command strip and More sheet"
  OperationCommandBase.h CommandDataHelper.h OperationCommandCreator.h LongGestureController.h LongGestureOperationView.h)
# The dial pad's data side (its model) sits above the call path and the search front ends
# it uses; its page above the call-history rows and the long-press mode its lists install.
dialer_layer(171 app_dialer app/dialer
  "the dial pad's data: its shared model (dialled input, search answer, keypad state and language, attribution) and the names of its broadcasts"
  PhonePadModel.h DialerNotifications.h)
dialer_layer(172 app_dialer_ui app/dialer/ui
  "dial-pad page with its search-result and call-log lists, pasting, search hints; keys, keypads, number field, call-and-delete bar"
  DialerViewController.h DialerSearchResultViewController.h KeypadView.h SuperKey.h PhoneNumberInputView.h)
# The contact pages sit above the call path and the call-log rows, whose call and clear
# controllers their actions use; the rows open the contact page through its route.
dialer_layer(173 app_contactpage app/contactpage
  "the contact pages' model (pictures, day texts, header lines, rows, calls by calendar day) and the page actions"
  ContactInfoModel.h ContactInfoUtil.h)
dialer_layer(174 app_contactpage_ui app/contactpage/ui
  "the contact pages: the detail page with its shrinking header, shortcut buttons and rows, the call-history page, and their opener"
  ContactInfoManager.h ContactInfoViewController.h ContactHistoryViewController.h)
# The contact lists' filter tree sits above the free-call directory its product-user node
# reads; the lists' pages and rows sit above the contact pages, whose opener and long-press
# mode they use.
dialer_layer(175 app_contactlist app/contactlist
  "the contacts tab's data: the filter tree's nodes and node kinds (all contacts, groups, cities, companies, product users, recently added, note) with their data sources and load notices"
  ExpandableNode.h LeafNode.h FilterNodeKinds.h FilterNodeSources.h)
dialer_layer(176 app_contactlist_ui app/contactlist/ui
  "the contacts tab: its page with the filter drawer, the operation sheet and the no-permission cover; the contact row, the search-result row and the contact search results page, the filtered contact list, the section index bar, group tile, special-entry row and favourite pop-up, the filter tree's view and rows; group management; the group selector; the multi-select contact picker and the group commands; the product-user contacts page; the favourites grid with its two host pages"
  ContactViewController.h PushRightView.h ExpandableListView.h ExpandableCell.h GroupManagerViewController.h ContactItemCell.h ContactSearchResultCell.h SearchResultViewController.h FilterContactResultListView.h SectionIndexView.h GroupImageView.h ContactSpecialCell.h OperationScrollView.h ContactZuviViewController.h FavoriteView.h FavorViewController.h GroupSelector.h SelectViewController.h)
# The gesture pages sit above the contact lists, whose picker rows and search results they
# use, in the band of pages no library uses; the pages below open them through their routes.
dialer_layer(181 app_gesture_ui_pages app/gesture/ui/pages
  "the gesture pages: the editor with its drawing board and first-use demo, the action picker of a contact's numbers, the person picker with its search, the settings page with its switch and paged grid of tiles in delete mode"
  GestureEditViewController.h GestureInputView.h GestureActionPickerViewController.h GesturePersonPickerViewController.h GestureSettingsViewController.h GestureSinglePageView.h)
# The local-services tab page sits above the service accounts' entry button, the personal
# centre's icon and the dial pad's broadcasts it uses, and below the root page that holds it.
dialer_layer(178 app_localservices_ui_tab app/localservices/ui/tab
  "the local-services tab page: its header, the list from the home-page data manager, the coupon pages' footer, its loading order; what it asks of the push service"
  YellowPageMainTabController.h LocalServicesTabClient.h)
# The settings area: its data side (the item, section and page models, the page builder,
# the feature tips) in app/settings; its screens in ui/: the table page, its cells and the
# rows' page opening, then the dialling assistant's pages and the free-call settings page
# above the settings rows they use.
dialer_layer(179 app_settings app/settings
  "the settings area's data: item, section and page models over the settings record, the page builder that knows what every settings page holds, the feature tips"
  SettingsCreator.h SettingPageModel.h SettingItemModel.h)
dialer_layer(180 app_settings_ui app/settings/ui
  "settings pages built from data: the table page, its rows and cells, what a tapped row opens, the generic settings row of hand-laid-out pages"
  DefaultSettingViewController.h SettingItemActions.h SettingCellView.h)
# The dialling assistant's pages sit above the settings rows and the contact picker they use;
# every settings row opens its page through its route.
dialer_layer(181 app_settings_ui_assistant app/settings/ui/assistant
  "the dialling assistant: its page of switches and IP rules, the my-phone and first set-up pages, the country page with its short list and carrier list, the carrier page, the page of numbers kept from IP dialling"
  SmartDailViewController.h LocalPhoneInfoViewController.h SelectCountryViewController.h ExcludedListForSmartDialViewController.h)
dialer_layer(181 app_settings_ui_freecall app/settings/ui/freecall
  "the free-call settings page (balance wave, month-end strip, guide and invite bar, the six switch and link rows), the invitation-code pop-up, the free-call input bar and the circles' top section; the login contract opens it through its route"
  EditVoipViewController.h VoipInvitationCodeView.h VoipInputTextFieldBar.h VoipTopSectionView.h)
dialer_layer(181 app_shell_root app/shell/root
  "root page with its three tabs and tab bar"
  RootScrollViewController.h RootScrollView.h RootTabBar.h)
dialer_layer(181 app_shell_push app/shell/push
  "URL schemes, push registration and push actions"
  ShellURLHandler.h XinGePushManager.h NotificationHandler.h WebPageMakers.h)
dialer_layer(182 app_shell app/shell
  "application shell: launch, migration, life cycle, crash recording; `app/` the executable"
  ShellAppDelegate.h DefaultsMigration.h ZVUncaughtExceptionHandler.h LaunchNeighbours.h)

# Tools: generators of data files and fixtures, the phone simulator.
dialer_layer(200 tools_datafile_writer tools/datafile_writer
  "writes vellum data files (library and command line); `vellum_seed_corpus` writes the vellum fuzz seed corpus"
  DataFileWriter.h)
dialer_layer(200 tools_numberkeys tools/numberkeys
  "generates the keypad file `NumberKeys.plist` at build time"
  NumberKeysWriter.h)
dialer_layer(200 tools_abfixture tools/abfixture
  "address-book fixtures: sample contacts and vCard files"
  VCardFixture.h SampleContacts.h)
dialer_layer(200 tools_webpackage tools/webpackage
  "writes local-services web packages (zip archives of a `webpages` folder), refused entries included, for tests and by hand"
  WebPackageWriter.h)
dialer_layer(200 tools_gesturegen tools/gesturegen
  "seeded one-stroke shapes drawn as a finger draws them, for the gesture recogniser's accuracy test and benchmark; generates the packaged gesture set `GesturesLibrary.json` at build time"
  StrokeGenerator.h PackagedGestures.h)
dialer_layer(200 tools_tones tools/tones
  "generates the free-call tones of the application package (WAV) at build time"
  ToneWriter.h)
dialer_layer(200 tools_screenreview tools/screenreview
  "the screen review: text a person cannot read (faint, cut, covered, off its parent), stretched or clipped pictures, overlapping controls, raw text keys and stray Latin on a Chinese screen"
  ScreenReview.h)
dialer_layer(201 tools_numberattr tools/numberattr
  "generates the number attribution data file at build time"
  NumberAttrSource.h)
dialer_layer(201 tools_numberdata tools/numberdata
  "writes the number-data sets (`number.img`, `numberUpdate.img`); generates the packaged national set at build time"
  NumberDataWriter.h)
dialer_layer(201 tools_calleriddb tools/calleriddb
  "writes the offline caller-id databases; generates the packaged ones at build time"
  CallerIdDbWriter.h)
dialer_layer(202 tools_phonesim tools/phonesim
  "the phone simulator that `scripts/run.sh` starts: the application on a device folder, driven by keys, a script, a prompt or a browser page"
  Simulator.h CommandInterpreter.h FrameServer.h SampleDevice.h)
dialer_layer(203 tools_gallery tools/gallery
  "the screen gallery: every page and row in its main states, drawn to PNG files with an index page"
  Gallery.h)
