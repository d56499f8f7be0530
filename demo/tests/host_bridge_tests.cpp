// The host bridge's value codec, its JSON-line protocol and the line reader under it.
#include "platform/host_bridge/fake_host_bridge.h"
#include "platform/host_bridge/host_value_json.h"
#include "platform/host_bridge/json_line_host_bridge.h"
#include "platform/host_bridge/line_reader.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <sys/ioctl.h>
#include <unistd.h>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace platform {

// Lets GoogleTest print a HostValue in failure messages through its debugString. It sits in
// namespace platform so that argument-dependent lookup finds it.
void PrintTo(const HostValue& value, std::ostream* out) {
    *out << value.debugString().toStdString();
}

namespace {

using Type = HostValue::Type;

// One decoding case: the JSON text to decode, the HostValue type and value it must produce, and
// the text that encoding that value must give back.
struct DecodeCase {
    const char* json;
    Type type;
    HostValue expected;
    const char* reencoded;  // nullptr: the same text
};

// Each JSON kind decodes to its own type. Integers inside the int64 range stay integer, while
// 9223372036854775808, one past the maximum, becomes a real. Encoding writes reals with a fraction
// or exponent ("1e3" comes back as "1000.0"), writes escaped non-ASCII as plain UTF-8, and keeps
// map keys in input order ("b" before "a").
TEST(HostValueJson, DecodesEachJsonTypeToItsOwnValueAndBack) {
    const DecodeCase cases[] = {
        {"null", Type::null, HostValue(), nullptr},
        {"true", Type::boolean, true, nullptr},
        {"false", Type::boolean, false, nullptr},
        {"\"true\"", Type::text, "true", nullptr},
        {"0", Type::integer, 0, nullptr},
        {"-42", Type::integer, -42, nullptr},
        {"9223372036854775807", Type::integer, std::int64_t{9223372036854775807}, nullptr},
        {"-9223372036854775808", Type::integer, std::numeric_limits<std::int64_t>::min(), nullptr},
        {"9223372036854775808", Type::real, 9223372036854775808.0, "9.223372036854776e+18"},
        {"2.0", Type::real, 2.0, nullptr},
        {"2.5", Type::real, 2.5, nullptr},
        {"1e3", Type::real, 1000.0, "1000.0"},
        {"\"Ti\\u1ebfp t\\u1ee5c\"", Type::text, QString::fromUtf8("Tiếp tục"), "\"Tiếp tục\""},
        {"\"a\\\"b\\\\c\"", Type::text, "a\"b\\c", nullptr},
        {"[1,\"1\",true,null,1.5]", Type::list, HostValue::list({1, "1", true, nullptr, 1.5}),
         nullptr},
        {"{\"b\":1,\"a\":[\"x\"]}", Type::map,
         HostValue::map({{"b", 1}, {"a", HostValue::list({"x"})}}), nullptr},
        {"{}", Type::map, HostValue::Map{}, nullptr},
        {"[]", Type::list, HostValue::List{}, nullptr},
    };
    // SCOPED_TRACE tags any failure with the case's input text.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        const auto decoded = hostValueFromJsonText(c.json);
        // An ASSERT leaves the whole test body, so one undecodable case stops the cases after it.
        ASSERT_TRUE(decoded.value) << decoded.error.toStdString();
        EXPECT_EQ(decoded.value->type(), c.type);
        EXPECT_EQ(*decoded.value, c.expected);
        // With no reencoded text given, the encoded text must equal the input exactly.
        EXPECT_EQ(hostValueToJsonText(*decoded.value).toStdString(),
                  c.reencoded ? c.reencoded : c.json);
    }
}

// Equality never converts between types: text versus boolean, integer versus real, zero versus
// false and null versus empty text all differ. Encoding keeps text in quotes.
TEST(HostValueJson, TextTrueAndBooleanTrueStayDifferent) {
    EXPECT_FALSE(HostValue("true") == HostValue(true));
    EXPECT_FALSE(HostValue(1) == HostValue(1.0));
    EXPECT_FALSE(HostValue(0) == HostValue(false));
    EXPECT_FALSE(HostValue() == HostValue(""));
    EXPECT_EQ(hostValueToJsonText("true"), "\"true\"");
    EXPECT_EQ(hostValueToJsonText(true), "true");
}

// Each malformed input yields no value and a non-empty error instead of an exception. The inputs
// include an empty input, a cut-off literal, a missing member value, a trailing comma, an
// unterminated string, single-quoted keys and 100000 unclosed brackets.
TEST(HostValueJson, RefusesWhatIsNoJsonValueWithoutThrowing) {
    const QByteArray bad[] = {"",
                              "tru",
                              "{\"a\":}",
                              "[1,]",
                              "\"unterminated",
                              "{'a':1}",
                              "\"\xff\xfe\"",
                              QByteArray(100000, '[')};
    for (const auto& text : bad) {
        // Only the first 20 bytes go into the trace, so the long bracket input does not flood the
        // log.
        SCOPED_TRACE(text.left(20).toStdString());
        const auto decoded = hostValueFromJsonText(text);
        EXPECT_FALSE(decoded.value);
        EXPECT_FALSE(decoded.error.isEmpty());
    }
}

// nested(d) builds d lists, each inside the last. Exactly kMaxHostValueDepth + 1 of them decode
// and one more is refused, so an off-by-one change to the limit fails here.
TEST(HostValueJson, RefusesNestingBeyondTheLimitButTakesItsEdge) {
    const auto nested = [](int depth) { return QByteArray(depth, '[') + QByteArray(depth, ']'); };
    EXPECT_TRUE(hostValueFromJsonText(nested(kMaxHostValueDepth + 1)).value);
    EXPECT_FALSE(hostValueFromJsonText(nested(kMaxHostValueDepth + 2)).value);
}

// A JSON-line bridge whose output lines the test reads back as JSON.
class JsonLineBridgeTest : public ::testing::Test {
protected:
    // Each written line is stored in lines. lines is declared before bridge, so it is built first
    // and destroyed last, and the writer always has a live vector.
    JsonLineBridgeTest() : bridge([this](const QByteArray& line) { lines.push_back(line); }) {}

    // Feeds one line to the bridge as if it had come from the host.
    void send(const QByteArray& line) { bridge.receiveLine(line); }

    // Removes the oldest written line and parses it. When nothing was written, it records a
    // non-fatal failure and returns JSON null, so the caller's comparison fails rather than
    // reading past the vector.
    Json takeLine() {
        if (lines.empty()) {
            ADD_FAILURE() << "no line was written";
            return nullptr;
        }
        Json json = Json::parse(lines.front().toStdString());
        lines.erase(lines.begin());
        return json;
    }

    std::vector<QByteArray> lines;
    JsonLineHostBridge bridge;
};

// Calls route by channel, and the argument keeps its JSON type. A string that holds JSON stays
// text, a missing argument is null, and a list keeps boolean versus text and integer versus real
// apart. A success without a value is answered with "result": null.
TEST_F(JsonLineBridgeTest, HostCallReachesTheChannelHandlerWithItsTypedArgument) {
    std::vector<HostMethodCall> received;
    bridge.setMethodCallHandler("config", [&](const HostMethodCall& call, HostReply reply) {
        received.push_back(call);
        reply(HostAnswer::success());
    });

    send(R"({"id": 7, "channel": "config", "method": "set_config", "argument": "{\"a\":1}"})");
    send(R"({"id": 8, "channel": "config", "method": "other"})");
    send(
        R"({"id": 9, "channel": "config", "method": "typed", "argument": [true, "true", 2, 2.0]})");

    ASSERT_EQ(received.size(), 3u);
    EXPECT_EQ(received[0].method, "set_config");
    EXPECT_EQ(received[0].argument, HostValue("{\"a\":1}"));
    EXPECT_TRUE(received[1].argument.isNull());
    EXPECT_EQ(received[2].argument, HostValue::list({true, "true", 2, 2.0}));
    EXPECT_EQ(takeLine(), Json::parse(R"({"answer": 7, "result": null})"));
    EXPECT_EQ(takeLine(), Json::parse(R"({"answer": 8, "result": null})"));
    // The third call's answer is still queued. Only the first two are checked.
    EXPECT_EQ(lines.size(), 1u);
}

// Covers every kind of answer: an error object with code and message, a result value,
// notImplemented for a channel with no handler, a reply kept and called later, and a handler that
// has been removed.
TEST_F(JsonLineBridgeTest, AnswersCarryTheHandlersOutcome) {
    std::optional<HostReply> later;
    bridge.setMethodCallHandler("ch", [&](const HostMethodCall& call, HostReply reply) {
        if (call.method == "fail") {
            reply(HostAnswer::error("BAD_ARGUMENT", "not a text"));
        } else if (call.method == "value") {
            reply(HostAnswer::success(HostValue::map({{"ok", "true"}})));
        } else {
            // HostReply can be copied and kept, so the answer can come after the handler has
            // returned.
            later = reply;
        }
    });

    send(R"({"id": 1, "channel": "ch", "method": "fail"})");
    EXPECT_EQ(takeLine(), Json::parse(R"({"answer": 1, "error": {"code": "BAD_ARGUMENT",
                                        "message": "not a text"}})"));
    send(R"({"id": 2, "channel": "ch", "method": "value"})");
    EXPECT_EQ(takeLine(), Json::parse(R"({"answer": 2, "result": {"ok": "true"}})"));
    send(R"({"id": 3, "channel": "nobody", "method": "m"})");
    EXPECT_EQ(takeLine(), Json::parse(R"({"answer": 3, "notImplemented": true})"));

    send(R"({"id": 4, "channel": "ch", "method": "slow"})");
    // No answer line is written until the kept reply is called.
    EXPECT_TRUE(lines.empty());
    ASSERT_TRUE(later);
    (*later)(HostAnswer::success(5));
    (*later)(HostAnswer::success(6));  // a second reply writes nothing
    EXPECT_EQ(takeLine(), Json::parse(R"({"answer": 4, "result": 5})"));
    EXPECT_TRUE(lines.empty());

    // An empty handler removes the channel, so later calls on it are answered as notImplemented.
    bridge.setMethodCallHandler("ch", {});
    send(R"({"id": 5, "channel": "ch", "method": "value"})");
    EXPECT_EQ(takeLine(), Json::parse(R"({"answer": 5, "notImplemented": true})"));
}

// invokeMethod writes one call line per call, with ids counting from 1 in call order. An empty
// argument leaves out the "argument" member, and a text argument is sent as a JSON string. Each
// call waits until an answer line carrying its id arrives. That answer is decoded into a
// HostAnswer that keeps text "true" and boolean true apart.
TEST_F(JsonLineBridgeTest, ModuleCallsAreWrittenAndTheirAnswersComeBackTyped) {
    std::vector<HostAnswer> answers;
    const auto record = [&](const HostAnswer& answer) { answers.push_back(answer); };
    bridge.invokeMethod("close", "close", HostValue::map({{"data", "EKyc Closing"}}), nullptr,
                        record);
    bridge.invokeMethod("init_channel", "set_config", {}, nullptr, record);
    bridge.invokeMethod("event", "E", "{\"dataArray\": []}", nullptr, record);
    bridge.invokeMethod("close", "close", {}, nullptr, record);

    EXPECT_EQ(takeLine(), Json::parse(R"({"id": 1, "channel": "close", "method": "close",
                                        "argument": {"data": "EKyc Closing"}})"));
    EXPECT_EQ(takeLine(),
              Json::parse(R"({"id": 2, "channel": "init_channel", "method": "set_config"})"));
    EXPECT_EQ(takeLine()["argument"], "{\"dataArray\": []}");
    // The fourth call line is dropped. Only its effect on the pending count matters.
    takeLine();
    EXPECT_EQ(bridge.pendingCallCount(), 4u);

    send(R"({"answer": 1, "result": "true"})");
    // A null message is accepted, and the answer equals an error with only a code.
    send(R"({"answer": 2, "error": {"code": "E", "message": null}})");
    send(R"({"answer": 3, "notImplemented": true})");
    send(R"({"answer": 4, "result": true})");
    ASSERT_EQ(answers.size(), 4u);
    EXPECT_EQ(answers[0], HostAnswer::success("true"));
    EXPECT_EQ(answers[1], HostAnswer::error("E"));
    EXPECT_EQ(answers[2], HostAnswer::notImplemented());
    EXPECT_EQ(answers[3], HostAnswer::success(true));
    EXPECT_FALSE(answers[3] == answers[0]);
    EXPECT_EQ(bridge.pendingCallCount(), 0u);

    // Id 1 is no longer pending, so a repeated answer gets a protocolError line and the callback
    // is not run again.
    send(R"({"answer": 1, "result": "true"})");  // already answered
    EXPECT_TRUE(takeLine().contains("protocolError"));
    EXPECT_EQ(answers.size(), 4u);
}

// The QObject passed to invokeMethod is the call's context. Once it is destroyed, its answer still
// arrives but the callback is skipped.
TEST_F(JsonLineBridgeTest, LateAnswerForAGoneContextIsDropped) {
    int calls = 0;
    auto screen = std::make_unique<QObject>();
    bridge.invokeMethod("close", "close", {}, screen.get(), [&](const HostAnswer&) { ++calls; });
    screen.reset();
    send(R"({"answer": 1, "result": "true"})");
    EXPECT_EQ(calls, 0);
    // Removes the outgoing call line, so the next check sees only what the answer produced.
    takeLine();
    EXPECT_TRUE(lines.empty());  // a valid answer, even if nobody waits for it any more
}

// Each malformed line gets exactly one reply: an object whose only member is a protocolError
// string. No handler runs, no callback runs and no pending call is consumed. The cases include
// non-object JSON; ids that are missing, text, fractional or boolean; channel or method missing or
// not text; both id and answer; a too-deep argument; and answers with no outcome, two outcomes, a
// malformed error, notImplemented false, a text id or an unknown id.
TEST_F(JsonLineBridgeTest, BadLinesGetAProtocolErrorAndChangeNothing) {
    int handled = 0;
    bridge.setMethodCallHandler("config", [&](const HostMethodCall&, HostReply reply) {
        ++handled;
        reply(HostAnswer::success());
    });
    int answered = 0;
    bridge.invokeMethod("close", "close", {}, nullptr, [&](const HostAnswer&) { ++answered; });
    takeLine();

    const QByteArray bad[] = {
        "not json",
        "[1, 2]",
        "\"a text\"",
        "42",
        "{}",
        R"({"channel": "config", "method": "set_config"})",
        R"({"id": "1", "channel": "config", "method": "set_config"})",
        R"({"id": 1.5, "channel": "config", "method": "set_config"})",
        R"({"id": true, "channel": "config", "method": "set_config"})",
        R"({"id": 1, "method": "set_config"})",
        R"({"id": 1, "channel": 5, "method": "set_config"})",
        R"({"id": 1, "channel": "config"})",
        R"({"id": 1, "channel": "config", "method": null})",
        R"({"id": 1, "answer": 1, "channel": "config", "method": "set_config"})",
        "{\"id\": 1, \"channel\": \"config\", \"method\": \"set_config\", \"argument\": " +
            QByteArray(1000, '[') + QByteArray(1000, ']') + "}",
        "{\"id\": 1, \"channel\": \"config\", \"method\": \"\xc3\x28\"}",
        R"({"answer": 1})",
        R"({"answer": 1, "result": null, "notImplemented": true})",
        R"({"answer": 1, "error": "failed"})",
        R"({"answer": 1, "error": {"message": "no code"}})",
        R"({"answer": 1, "error": {"code": 3}})",
        R"({"answer": 1, "notImplemented": false})",
        R"({"answer": "1", "result": null})",
        R"({"answer": 99, "result": null})",
    };
    for (const auto& line : bad) {
        SCOPED_TRACE(line.left(80).toStdString());
        send(line);
        ASSERT_EQ(lines.size(), 1u);
        const Json reply = takeLine();
        ASSERT_TRUE(reply.is_object());
        EXPECT_EQ(reply.size(), 1u);
        EXPECT_TRUE(reply["protocolError"].is_string());
    }
    EXPECT_EQ(handled, 0);
    EXPECT_EQ(answered, 0);
    // The "answer": 1 lines above were refused for their shape, so the real call with id 1 is
    // still pending.
    EXPECT_EQ(bridge.pendingCallCount(), 1u);

    // Blank and whitespace-only lines are ignored without any reply.
    send("   ");
    send("");
    EXPECT_TRUE(lines.empty());
    // The stream goes on after bad lines.
    send(R"({"answer": 1, "result": null})");
    EXPECT_EQ(answered, 1);
}

// Nesting is counted on the raw line before it is parsed, and objects count as lists do. Brackets
// inside a string do not count. In that case the string opens, holds an escaped quote that must
// not end it, then 5000 brackets, and ends at a quote that follows an escaped backslash.
TEST_F(JsonLineBridgeTest, NestingIsCountedBeforeParsingAndRefusedPastTheLimit) {
    bridge.setMethodCallHandler("config", [&](const HostMethodCall& call, HostReply reply) {
        reply(HostAnswer::success(call.argument));
    });
    // Wraps an argument in a call line with id 1 on channel "config".
    const auto call = [](const QByteArray& argument) {
        return "{\"id\": 1, \"channel\": \"config\", \"method\": \"m\", \"argument\": " + argument +
               "}";
    };
    const auto nested = [](int containers) {
        return QByteArray(containers, '[') + QByteArray(containers, ']');
    };
    // `refusal`: a word of the protocol error, or none when the call is answered.
    struct Case {
        const char* what;
        QByteArray line;
        const char* refusal;
    };
    // A line of kMaxHostLineBytes open brackets is refused by the count alone. kMaxHostLineDepth
    // brackets pass the count and then fail in the parser as "not JSON".
    const Case cases[] = {
        {"an argument as deep as a host value may be", call(nested(kMaxHostValueDepth + 1)),
         nullptr},
        {"one level more", call(nested(kMaxHostValueDepth + 2)), "deeper"},
        {"objects count as lists do",
         call(QByteArray(kMaxHostValueDepth + 1, '[') + "{\"a\": 1}" +
              QByteArray(kMaxHostValueDepth + 1, ']')),
         "deeper"},
        {"brackets inside a text do not count", call("\"\\\"" + QByteArray(5000, '[') + "{\\\\\""),
         nullptr},
        // Refused before a parser builds millions of levels.
        {"a line of nothing but open brackets", QByteArray(kMaxHostLineBytes, '['), "deeper"},
        {"open brackets up to the limit are parsed, and are no JSON",
         QByteArray(kMaxHostLineDepth, '['), "not JSON"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        send(c.line);
        ASSERT_EQ(lines.size(), 1u);
        const Json reply = takeLine();
        // A case with no refusal word must be answered as call 1 with a result.
        if (!c.refusal) {
            // The dump is cut to 200 characters so a deep value stays readable in the failure
            // message.
            EXPECT_EQ(reply["answer"], 1) << reply.dump().substr(0, 200);
            EXPECT_TRUE(reply.contains("result"));
        } else {
            ASSERT_TRUE(reply["protocolError"].is_string()) << reply.dump().substr(0, 200);
            EXPECT_NE(reply["protocolError"].get<std::string>().find(c.refusal), std::string::npos)
                << reply.dump();
        }
    }
    // The deepest value comes back whole, and the next line is read as usual.
    send(call(nested(kMaxHostValueDepth + 1)));
    EXPECT_EQ(takeLine()["result"], Json::parse(nested(kMaxHostValueDepth + 1).toStdString()));
    send(R"({"id": 2, "channel": "config", "method": "m", "argument": "ok"})");
    EXPECT_EQ(takeLine(), Json::parse(R"({"answer": 2, "result": "ok"})"));
}

// A line of exactly kMaxHostLineBytes is handled even with a trailing CR LF, so the line break is
// not counted. One byte more is refused without reaching the handler. receiveOverlongLine, the
// entry used when a reader drops a line that is too long, also writes a protocolError.
TEST_F(JsonLineBridgeTest, ALineLongerThanTheLimitIsNotParsed) {
    int handled = 0;
    bridge.setMethodCallHandler("config", [&](const HostMethodCall&, HostReply reply) {
        ++handled;
        reply(HostAnswer::success());
    });
    const QByteArray head = R"({"id": 1, "channel": "config", "method": "m", "argument": ")";
    // Builds a call line of exactly size bytes: the head, then 'x' filler, then the 2 closing
    // bytes of quote and brace.
    const auto line = [&](qsizetype size) {
        return head + QByteArray(size - head.size() - 2, 'x') + "\"}";
    };
    send(line(kMaxHostLineBytes) + "\r\n");
    EXPECT_EQ(takeLine(), Json::parse(R"({"answer": 1, "result": null})"));
    send(line(kMaxHostLineBytes + 1));
    EXPECT_TRUE(takeLine()["protocolError"].is_string());
    bridge.receiveOverlongLine();
    EXPECT_TRUE(takeLine()["protocolError"].is_string());
    EXPECT_EQ(handled, 1);
}

// With an auto answer set for "close", the call line is still written, but the answer reaches the
// callback only from the event loop, never inside invokeMethod. The "event" channel has no auto
// answer and stays pending.
TEST_F(JsonLineBridgeTest, AutoAnswerComesFromTheEventLoopAfterTheCallLine) {
    bridge.setAutoAnswer("close", HostAnswer::success("true"));
    std::vector<HostAnswer> answers;
    bridge.invokeMethod("close", "close", {}, nullptr,
                        [&](const HostAnswer& a) { answers.push_back(a); });
    bridge.invokeMethod("event", "E", {}, nullptr,
                        [&](const HostAnswer& a) { answers.push_back(a); });
    EXPECT_TRUE(answers.empty());
    EXPECT_EQ(takeLine()["channel"], "close");
    QCoreApplication::processEvents();
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0], HostAnswer::success("true"));
    EXPECT_EQ(bridge.pendingCallCount(), 1u);  // the event call waits for the host
}

// dismiss writes {"dismiss": true} and emits dismissRequested once.
TEST_F(JsonLineBridgeTest, DismissIsALineAndASignal) {
    QSignalSpy spy(&bridge, &HostBridge::dismissRequested);
    bridge.dismiss();
    EXPECT_EQ(takeLine(), Json::parse(R"({"dismiss": true})"));
    EXPECT_EQ(spy.count(), 1);
}

// In the fake, an auto answer arrives inside invokeMethod, with no event loop run, while other
// calls are recorded unanswered. answerNext answers the oldest unanswered call on a channel and
// returns false when there is none.
TEST(FakeHostBridge, RecordsCallsAndAnswersThemWhenTheTestSays) {
    FakeHostBridge host;
    host.setAutoAnswer("event", HostAnswer::success());
    std::vector<HostAnswer> answers;
    host.invokeMethod("event", "E", "{}", nullptr,
                      [&](const HostAnswer& a) { answers.push_back(a); });
    host.invokeMethod("close", "close", HostValue::map({{"data", "EKyc Closing"}}), nullptr,
                      [&](const HostAnswer& a) { answers.push_back(a); });
    ASSERT_EQ(answers.size(), 1u);
    ASSERT_EQ(host.callsOn("close").size(), 1u);
    EXPECT_FALSE(host.callsOn("close")[0].answered);
    // The test relies on the recorded map holding "data" and dereferences the found entry
    // directly.
    EXPECT_EQ(*host.callsOn("close")[0].argument.find("data"), HostValue("EKyc Closing"));

    EXPECT_TRUE(host.answerNext("close", HostAnswer::success("true")));
    EXPECT_FALSE(host.answerNext("close", HostAnswer::success("true")));
    ASSERT_EQ(answers.size(), 2u);
    EXPECT_EQ(answers[1].value(), HostValue("true"));

    HostReply later;
    host.setMethodCallHandler("config",
                              [&](const HostMethodCall&, HostReply reply) { later = reply; });
    // The handler kept its reply, so callModule has no answer yet. The later reply is then read
    // through lastReplyFromModule.
    EXPECT_FALSE(host.callModule("config", "set_config", "{}"));
    later(HostAnswer::error("E", "m"));
    EXPECT_EQ(host.lastReplyFromModule(), HostAnswer::error("E", "m"));
    // A channel with no handler is answered as notImplemented at once.
    EXPECT_EQ(host.callModule("nobody", "m"), HostAnswer::notImplemented());

    host.dismiss();
    EXPECT_EQ(host.dismissCount(), 1);
}

// The host's own code inside a call (the action a test sets) may make the module call again:
// the automatic answer still goes to the call it came with, and the later call waits for its own.
TEST(FakeHostBridge, AnswersAutomaticallyTheCallMadeEvenWhenTheHostCallsBackInside) {
    FakeHostBridge host;
    host.setAutoAnswer("close", HostAnswer::success("true"));
    std::vector<std::string> answered;
    // This hook runs during the "close" invokeMethod, before its auto answer. The nested "event"
    // call has no auto answer and so stays unanswered.
    host.setOnCall([&](const FakeHostBridge::RecordedCall& call) {
        if (call.channel == QLatin1String("close")) {
            host.invokeMethod("event", "E", {}, nullptr,
                              [&](const HostAnswer&) { answered.push_back("event"); });
        }
    });
    host.invokeMethod("close", "close", {}, nullptr,
                      [&](const HostAnswer&) { answered.push_back("close"); });
    // Clearing the hook keeps later calls from running it again.
    host.setOnCall({});
    EXPECT_EQ(answered, std::vector<std::string>{"close"});
    ASSERT_EQ(host.callsOn("event").size(), 1u);
    EXPECT_FALSE(host.callsOn("event")[0].answered);
}

// The reader splits bytes from a pipe into lines on '\n' and strips a trailing '\r'. An empty line
// between two breaks is reported as an empty line. Text left when the stream ends is reported as a
// last line, and then finished is emitted.
TEST(LineReader, SplitsChunksIntoLinesAndReportsTheEnd) {
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    LineReader reader(fds[0], kMaxHostLineBytes);
    QSignalSpy lines(&reader, &LineReader::lineRead);
    QSignalSpy finished(&reader, &LineReader::finished);

    const QByteArray first = "{\"a\": 1}\n{\"b\":";
    ASSERT_EQ(::write(fds[1], first.data(), first.size()), first.size());
    // QTRY_COMPARE runs the event loop until the first line arrives. The partial "{\"b\":" stays
    // held until the rest of its line comes.
    QTRY_COMPARE(lines.count(), 1);
    const QByteArray second = " 2}\r\n\nlast";
    ASSERT_EQ(::write(fds[1], second.data(), second.size()), second.size());
    ::close(fds[1]);
    QTRY_COMPARE(finished.count(), 1);
    ::close(fds[0]);

    ASSERT_EQ(lines.count(), 4);
    EXPECT_EQ(lines[0][0].toByteArray(), "{\"a\": 1}");
    EXPECT_EQ(lines[1][0].toByteArray(), "{\"b\": 2}");
    EXPECT_EQ(lines[2][0].toByteArray(), "");
    EXPECT_EQ(lines[3][0].toByteArray(), "last");
    // After finished, atEnd reports that the stream is done.
    EXPECT_TRUE(reader.atEnd());
}

// What a reader delivered, in order: its lines, and "<too long>" for each line past its limit.
class ReaderLog {
public:
    // Logs lines and too-long notices in one vector, so their order is checked as well as their
    // content.
    explicit ReaderLog(LineReader& reader) {
        QObject::connect(&reader, &LineReader::lineRead,
                         [this](const QByteArray& line) { events.push_back(line); });
        // A line past the limit is logged as kTooLong in place of its text.
        QObject::connect(&reader, &LineReader::lineTooLong, [this] { events.push_back(kTooLong); });
        QObject::connect(&reader, &LineReader::finished, [this] { finished = true; });
    }
    static constexpr const char* kTooLong = "<too long>";
    std::vector<QByteArray> events;
    bool finished = false;
};

// Returns the bytes still unread in the pipe, using FIONREAD, or -1 if the ioctl fails.
int unread(int fd) {
    int count = 0;
    return ::ioctl(fd, FIONREAD, &count) == 0 ? count : -1;
}

// With a limit of 8, "12345678" is kept and "123456789" is reported as too long. A '\r' just
// before '\n' is not counted, even when it arrives in a read of its own. A '\r' followed by more
// text is counted, so "12345678\rx" is 10 bytes and too long. After an overlong line, bytes are
// dropped up to its '\n' across reads. A line that never ends is reported once.
TEST(LineReader, HoldsALineUpToItsLimitAndDropsTheRestOfALongerOne) {
    constexpr qsizetype kLimit = 8;
    struct Case {
        const char* what;
        std::vector<QByteArray> chunks;  // each one read before the next is written
        std::vector<QByteArray> expected;
    };
    const std::string tooLong = ReaderLog::kTooLong;
    const Case cases[] = {
        {"at the limit", {"12345678\nok\n"}, {"12345678", "ok"}},
        {"one past it", {"123456789\nok\n"}, {tooLong.c_str(), "ok"}},
        {"a carriage return is not counted", {"12345678\r\nok"}, {"12345678", "ok"}},
        {"nor one that waits for its line break", {"12345678", "\r", "\n"}, {"12345678"}},
        {"a carriage return inside the line is",
         {"1234", "5678\r", "x\nok\n"},
         {tooLong.c_str(), "ok"}},
        {"the rest is dropped up to the line break, over several reads",
         {"123456789", "0000000000", "00\n\nok\n"},
         {tooLong.c_str(), "", "ok"}},
        {"a line that never ends", {"1234567890", "123"}, {tooLong.c_str()}},
        {"a last line at the limit without a line break", {"12345678\r"}, {"12345678"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        {
            LineReader reader(fds[0], kLimit);
            ReaderLog log(reader);
            for (const QByteArray& chunk : c.chunks) {
                ASSERT_EQ(::write(fds[1], chunk.data(), chunk.size()), chunk.size());
                // Waits until the reader has drained the pipe, so each chunk is taken as a read of
                // its own.
                QTRY_COMPARE(unread(fds[0]), 0);
                // A first chunk with more than 8 bytes, no '\n' and no trailing '\r' must be
                // reported as too long before anything else is written, for example "123456789" or
                // "1234567890".
                if (&chunk == &c.chunks.front() && !chunk.contains('\n') && chunk.size() > kLimit &&
                    !chunk.endsWith('\r')) {
                    // Told as soon as the line passes the limit, not at its end.
                    EXPECT_EQ(log.events, std::vector<QByteArray>{tooLong.c_str()});
                }
            }
            ::close(fds[1]);
            // Closing the write end gives the reader end of stream, so a held last line is
            // delivered before finished.
            QTRY_VERIFY(log.finished);
            EXPECT_EQ(log.events, c.expected);
        }
        ::close(fds[0]);
    }
}

// A real pipe feeds the reader, which feeds the bridge, with four lines: one exactly at the limit,
// one a byte over, one three times the limit, and a short one. The short line is still answered
// with id 4, so the reader finds the next line after dropping long ones.
TEST(LineReader, TheDemoHostsLimitHoldsAcrossManyReads) {
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    LineReader reader(fds[0], kMaxHostLineBytes);
    std::vector<QByteArray> written;
    JsonLineHostBridge bridge([&](const QByteArray& line) { written.push_back(line); });
    QObject::connect(&reader, &LineReader::lineRead, &bridge, &JsonLineHostBridge::receiveLine);
    QObject::connect(&reader, &LineReader::lineTooLong, &bridge,
                     &JsonLineHostBridge::receiveOverlongLine);
    bridge.setMethodCallHandler("config", [](const HostMethodCall& call, HostReply reply) {
        // The handler answers with the length of the argument text, which shows that the whole
        // line arrived.
        reply(HostAnswer::success(call.argument.toText().size()));
    });
    const auto call = [](int id, qsizetype size) {
        const QByteArray head = "{\"id\": " + QByteArray::number(id) +
                                ", \"channel\": \"config\", \"method\": \"m\", \"argument\": \"";
        // The line is size bytes long, followed by '\n', so the limit check sees exactly size
        // bytes.
        return head + QByteArray(size - head.size() - 2, 'x') + "\"}\n";
    };
    const QByteArray input = call(1, kMaxHostLineBytes) + call(2, kMaxHostLineBytes + 1) +
                             call(3, 3 * kMaxHostLineBytes) + call(4, 100);
    // The pipe holds far less than that: a writer of its own, as the host is.
    std::thread writer([&] {
        // write can take only part of the buffer while the pipe is full. The loop goes on from
        // where the last write stopped and stops if a write fails.
        for (qsizetype at = 0; at < input.size();) {
            const ssize_t count = ::write(fds[1], input.data() + at, input.size() - at);
            if (count <= 0) {
                break;
            }
            at += count;
        }
        ::close(fds[1]);
    });
    QSignalSpy finished(&reader, &LineReader::finished);
    // qWaitFor runs the event loop for up to 60 seconds, so the reader can drain the pipe while
    // the writer thread blocks on it.
    const bool ended = QTest::qWaitFor([&] { return finished.count() == 1; }, 60000);
    // The read end is closed only after the writer has finished, so its writes never go to a pipe
    // with no reader.
    writer.join();
    ::close(fds[0]);
    ASSERT_TRUE(ended);
    ASSERT_EQ(written.size(), 4u);
    const Json first = Json::parse(written[0].toStdString());
    EXPECT_EQ(first["answer"], 1);
    // The result is the argument length. That is the limit minus the head and the closing bytes,
    // so it must be more than kMaxHostLineBytes - 100.
    EXPECT_GT(first["result"].get<int>(), kMaxHostLineBytes - 100);
    EXPECT_TRUE(Json::parse(written[1].toStdString())["protocolError"].is_string());
    EXPECT_TRUE(Json::parse(written[2].toStdString())["protocolError"].is_string());
    EXPECT_EQ(Json::parse(written[3].toStdString())["answer"], 4);
}

}  // namespace
}  // namespace platform
