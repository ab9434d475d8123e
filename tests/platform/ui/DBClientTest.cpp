// Client data sets, fields, data sources and data links: rows from a provider of an
// application server, persistent fields from a form description, display labels and text
// events, an index with an exact key search, editing and posting, and what data sources hear.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "platform/core/Dispatch.h"
#include "platform/core/ProviderRows.h"
#include "platform/core/SysUtils.h"
#include "platform/ui/DBClient.h"
#include "platform/ui/FormReader.h"
#include "platform/ui/wwClient.h"
#include "tests/platform/ui/UiTestFixture.h"

namespace kv::test {
namespace {

// The scheme table of the application server as its provider "pvdConSave" hands it out.
TProviderRows SchemeRows() {
    TProviderRows rows;
    rows.fields = {"NCONDITION", "CREATOR", "PROGRAMME", "CREATE_DATE"};
    // The dates differ on every row, so the tests read CREATE_DATE to tell which record the cursor
    // is on. "Alpha" and "alpha" differ only in letter case, and "Month " ends in a blank; the
    // index and key-search tests depend on both.
    rows.rows = {
        {Variant("Week"), Variant("796"), Variant("KPQX07"), Variant("20240105")},
        {Variant("Alpha"), Variant("796"), Variant("KPQX07"), Variant("20240101")},
        {Variant("alpha"), Variant("796"), Variant("KPQX07"), Variant("20240102")},
        {Variant("Month "), Variant("796"), Variant("KPQX07"), Variant("20240103")},
    };
    return rows;
}

// An application server answering AS_GetRecords for one provider, counting the calls.
struct TFakeServer {
    std::shared_ptr<TAutoObject> object = std::make_shared<TAutoObject>();
    TProviderRows rows = SchemeRows();
    int calls = 0;
    TFakeServer() {
        // Each fetch increments calls, so a test can tell whether a reopen reached the server. The
        // packet is built from the current rows, so a change to rows shows in the next fetch. Any
        // provider name other than "pvdConSave" raises EOleException.
        object->RegisterMethod(
            "AS_GetRecords",
            [this](std::vector<Variant>& args) {
                ++calls;
                if (VarToStr(args[0]) != "pvdConSave") throw EOleException("No provider");
                return MakeProviderPacket(rows);
            },
            1, 7);
    }
};

TFakeServer& Server() {
    // A single instance outlives every test, so the fixture's SetUp resets its rows and call count
    // before each form is read.
    static TFakeServer server;
    return server;
}

// A connection component whose server is the fake one.
class TTestRemoteServer : public TCustomRemoteServer {
    KV_CLASS(TTestRemoteServer, TCustomRemoteServer)
public:
    explicit TTestRemoteServer(TComponent* owner) : TCustomRemoteServer(owner) {}
    // Every connection component hands out the same shared automation object, so all calls land on
    // the one fake server.
    Variant AppServer() override { return Variant(Server().object); }
};
KV_PUBLISHED(TTestRemoteServer) {}

class TfrmSchemes : public TForm {
    KV_CLASS(TfrmSchemes, TForm)
public:
    explicit TfrmSchemes(TComponent* owner) : TForm(owner, true) {}
    // OnGetText handler: for DisplayText the value is wrapped in brackets, so "Alpha" shows as
    // "[Alpha]", while Text stays "Alpha".
    void NameGetText(TField* sender, std::string& text, bool displayText) {
        text = (displayText ? "[" : "") + sender->AsString() + (displayText ? "]" : "");
    }
    // OnSetText handler: the typed text is trimmed before it is stored, so "  Padded  " is stored
    // as "Padded".
    void NameSetText(TField* sender, const std::string& text) { sender->SetAsString(Trim(text)); }
    // Logs the data source state as its number; the tests expect 2 after Edit and 1 back in
    // browse.
    void dsStateChange(TObject*) { log.push_back("state " + IntToStr(dsMain->State())); }
    // A null field means the whole record changed, logged as "*".
    void dsDataChange(TObject*, TField* field) {
        log.push_back("data " + (field != nullptr ? field->FieldName() : std::string("*")));
    }
    void dsUpdateData(TObject*) { log.push_back("update"); }

    // Set by the form reader through the published names, not by the constructor.
    TwwClientDataSet* ClientDataSet1 = nullptr;
    TDataSource* dsMain = nullptr;
    std::vector<std::string> log;
};
// Publishing the handlers lets the OnGetText, OnSetText and data source event lines of the form
// text resolve by name; publishing the fields lets the reader fill the component pointers.
KV_PUBLISHED(TfrmSchemes) {
    b.Method("NameGetText", &T::NameGetText);
    b.Method("NameSetText", &T::NameSetText);
    b.Method("dsStateChange", &T::dsStateChange);
    b.Method("dsDataChange", &T::dsDataChange);
    b.Method("dsUpdateData", &T::dsUpdateData);
    b.Field("ClientDataSet1", &T::ClientDataSet1);
    b.Field("dsMain", &T::dsMain);
}

// Persistent fields are declared under the data set, so the form owns them. RemoteServer names
// MainMidas, which appears later in the text, so that reference can only be resolved after the
// whole text is read.
const char* const kSchemesForm =
    "object frmSchemes: TfrmSchemes\n"
    "  object ClientDataSet1: TwwClientDataSet\n"
    "    Active = True\n"  // opens in Loaded, once the fields and the server are there
    "    IndexDefs = <\n"
    "      item\n"
    "        Name = 'Index1'\n"
    "        Fields = 'NCONDITION;CREATOR;PROGRAMME'\n"
    "      end>\n"
    "    IndexName = 'Index1'\n"
    "    ProviderName = 'pvdConSave'\n"
    "    RemoteServer = MainMidas\n"
    "    object ClientDataSet1NCONDITION: TStringField\n"
    "      DisplayLabel = '\xE6\x96\xB9\xE6\xA1\x88\xE5\x90\x8D\xE7\xA7\xB0'\n"
    "      FieldName = 'NCONDITION'\n"
    "      OnGetText = NameGetText\n"
    "      OnSetText = NameSetText\n"
    "    end\n"
    "    object ClientDataSet1CREATOR: TStringField\n"
    "      FieldName = 'CREATOR'\n"
    "    end\n"
    "    object ClientDataSet1PROGRAMME: TStringField\n"
    "      FieldName = 'PROGRAMME'\n"
    "    end\n"
    "    object ClientDataSet1CREATE_DATE: TStringField\n"
    "      FieldName = 'CREATE_DATE'\n"
    "      Size = 8\n"
    "    end\n"
    "  end\n"
    "  object MainMidas: TTestRemoteServer\n"
    "  end\n"
    "  object dsMain: TwwDataSource\n"
    "    DataSet = ClientDataSet1\n"
    "    OnStateChange = dsStateChange\n"
    "    OnDataChange = dsDataChange\n"
    "    OnUpdateData = dsUpdateData\n"
    "  end\n"
    "end\n";

// Walks from First to Eof, so it leaves the cursor past the last record; callers reposition before
// relying on RecNo.
std::vector<std::string> Names(TDataSet& ds) {
    std::vector<std::string> names;
    ds.First();
    while (!ds.Eof()) {
        names.push_back(ds.FieldByName("NCONDITION")->AsString());
        ds.Next();
    }
    return names;
}

class DBClientTest : public UiTest {
protected:
    // The remote server class is registered before the read so the form text can create it. The
    // server is reset before the read because Active = True fetches rows while the form is loaded.
    // The log is cleared afterwards so events from that opening do not reach the tests.
    void SetUp() override {
        UiTest::SetUp();
        RegisterClasses({TTestRemoteServer::StaticClass()});
        Server().rows = SchemeRows();
        Server().calls = 0;
        form_ = FixtureForm(NewObject<TfrmSchemes>(&Application()));
        ReadComponentDescription(*form_, kSchemesForm, "schemes.kvform");
        cds_ = form_->ClientDataSet1;
        form_->log.clear();
    }
    TfrmSchemes* form_ = nullptr;
    TwwClientDataSet* cds_ = nullptr;
};

TEST_F(DBClientTest, ProviderRowsOpenInIndexOrderWithPersistentFields) {
    ASSERT_NE(cds_, nullptr);
    EXPECT_TRUE(cds_->Active());
    EXPECT_EQ(Server().calls, 1);
    EXPECT_EQ(cds_->RecordCount(), 4);
    EXPECT_EQ(cds_->FieldCount(), 4);
    EXPECT_EQ(cds_->Fields(0)->Owner(), form_);  // persistent: the form's
    // Index1 compares texts by their bytes.
    EXPECT_EQ(Names(*cds_), (std::vector<std::string>{"Alpha", "Month ", "Week", "alpha"}));
    // Field lookup by name ignores case, and the persistent field keeps the DisplayLabel from the
    // form text.
    TField* name = cds_->FieldByName("ncondition");
    EXPECT_EQ(name->DisplayLabel(), "\xE6\x96\xB9\xE6\xA1\x88\xE5\x90\x8D\xE7\xA7\xB0");
    // A field without a DisplayLabel shows its field name.
    EXPECT_EQ(cds_->FieldByName("CREATOR")->DisplayLabel(), "CREATOR");
    EXPECT_THROW(cds_->FieldByName("NOPE"), EDatabaseError);

    // Reopening asks the server again (the scheme list is reloaded after a save).
    Server().rows.rows.pop_back();
    // Close followed by Open fetches again rather than reusing the cached rows. The last row,
    // "Month ", was removed, so 3 records come back.
    cds_->Close();
    cds_->Open();
    EXPECT_EQ(Server().calls, 2);
    EXPECT_EQ(cds_->RecordCount(), 3);
}

TEST_F(DBClientTest, FindKeyIsExactOnTheLeadingIndexFields) {
    struct Case {
        std::vector<Variant> key;
        bool found;
        std::string date;  // CREATE_DATE of the record found
    };
    // Three-value keys cover all of Index1. The comparison neither trims nor folds case, so
    // "Month" misses "Month " and "ALPHA" misses both alphas. A two-value key is compared only on
    // the two leading index fields.
    const Case cases[] = {
        {{Variant("alpha"), Variant("796"), Variant("KPQX07")}, true, "20240102"},
        {{Variant("Alpha"), Variant("796"), Variant("KPQX07")}, true, "20240101"},
        {{Variant("Month"), Variant("796"), Variant("KPQX07")}, false, ""},  // trailing blank
        {{Variant("Month "), Variant("796")}, true, "20240103"},
        {{Variant("Week"), Variant("797"), Variant("KPQX07")}, false, ""},
        {{Variant("ALPHA"), Variant("796"), Variant("KPQX07")}, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(VarToDebugText(c.key[0]));
        // Starting each search from the last record lets a failed search be seen to leave the
        // cursor where it was.
        cds_->Last();
        const std::string before = cds_->FieldByName("CREATE_DATE")->AsString();
        EXPECT_EQ(cds_->FindKey(c.key), c.found);
        EXPECT_EQ(cds_->FieldByName("CREATE_DATE")->AsString(), c.found ? c.date : before);
    }
    // A key with more values (4) than the index has fields (3) is refused.
    EXPECT_THROW(cds_->FindKey({Variant("a"), Variant("b"), Variant("c"), Variant("d")}),
                 EDatabaseError);
    // With no index selected, FindKey is refused; naming an index that does not exist is refused
    // as well.
    cds_->SetIndexName("");
    EXPECT_THROW(cds_->FindKey({Variant("Week")}), EDatabaseError);
    EXPECT_THROW(cds_->SetIndexName("Index9"), EDatabaseError);
}

TEST_F(DBClientTest, EditAndPostChangeTheCachedRowAndKeepTheCursorOnIt) {
    // The scheme panel's rename: find the old key, edit, set the new name, post.
    ASSERT_TRUE(cds_->FindKey({Variant("Week"), Variant("796"), Variant("KPQX07")}));
    form_->log.clear();
    cds_->Edit();
    // Edit reports the state change first, then a whole-record change.
    EXPECT_EQ(form_->log, (std::vector<std::string>{"state 2", "data *"}));
    // From here the log starts at the field write. Setting the value reports "data NCONDITION".
    // Post then asks the links to write their values ("update") before the state returns to browse
    // and the record is reported again.
    form_->log.clear();
    cds_->FieldByName("NCONDITION")->SetAsString("Annual");
    EXPECT_EQ(cds_->FieldByName("NCONDITION")->AsString(), "Annual");
    cds_->Post();
    EXPECT_EQ(form_->log,
              (std::vector<std::string>{"data NCONDITION", "update", "state 1", "data *"}));
    EXPECT_EQ(cds_->FieldByName("NCONDITION")->AsString(), "Annual");
    EXPECT_EQ(cds_->RecNo(), 2);  // the record moved to its place in the index
    // "Annual" follows "Alpha" because their second bytes compare 'l' < 'n', and it precedes
    // "Month " because 'A' < 'M'. "Week" is gone.
    EXPECT_EQ(Names(*cds_), (std::vector<std::string>{"Alpha", "Annual", "Month ", "alpha"}));
    EXPECT_FALSE(cds_->FindKey({Variant("Week"), Variant("796"), Variant("KPQX07")}));

    // Cancel drops the edit buffer.
    cds_->First();
    cds_->Edit();
    cds_->FieldByName("CREATOR")->SetAsString("999");
    cds_->Cancel();
    // Cancel restored the cached value, so the "999" written under Edit never reached the row.
    EXPECT_EQ(cds_->FieldByName("CREATOR")->AsString(), "796");
    // Moving on posts a pending edit.
    cds_->Edit();
    cds_->FieldByName("CREATOR")->SetAsString("111");
    // Moving away while in the edit state posts the pending change, so Prior returns to the first
    // record with "111" kept.
    cds_->Next();
    cds_->Prior();
    EXPECT_EQ(cds_->FieldByName("CREATOR")->AsString(), "111");
    EXPECT_EQ(cds_->State(), dsBrowse);
}

TEST_F(DBClientTest, TextEventsAndFieldRules) {
    cds_->First();
    TField* name = cds_->FieldByName("NCONDITION");
    EXPECT_EQ(name->Text(), "Alpha");
    EXPECT_EQ(name->DisplayText(), "[Alpha]");
    // Writing outside the edit state is refused and changes nothing.
    EXPECT_THROW(name->SetText("x"), EDatabaseError);
    cds_->Edit();
    name->SetText("  Padded  ");  // through OnSetText, which trims
    EXPECT_EQ(name->AsString(), "Padded");
    // A read-only field refuses writes even while the data set is in the edit state.
    name->SetReadOnly(true);
    EXPECT_THROW(name->SetAsString("y"), EDatabaseError);
    name->SetReadOnly(false);
    cds_->Cancel();
    EXPECT_THROW(name->SetFieldName("OTHER"), EDatabaseError);  // only while closed
    cds_->Close();
    // Once the data set is closed, reading a field value is refused.
    EXPECT_THROW(name->AsString(), EDatabaseError);
}

TEST_F(DBClientTest, DisabledControlsHearOneChangeWhenEnabledAgain) {
    // DisableControls is counted: two disables need two enables. While it is held, moves and state
    // changes send the data source nothing. The final enable sends a single whole-record change
    // instead of replaying each move.
    cds_->DisableControls();
    cds_->First();
    cds_->Next();
    cds_->Edit();
    cds_->Cancel();
    EXPECT_TRUE(form_->log.empty());
    cds_->DisableControls();
    cds_->EnableControls();
    EXPECT_TRUE(form_->log.empty());  // still disabled once
    cds_->EnableControls();
    EXPECT_EQ(form_->log, (std::vector<std::string>{"data *"}));
}

TEST_F(DBClientTest, FieldDataLinkFollowsItsField) {
    struct TLinkLog : TComponent {
        explicit TLinkLog(TComponent* owner) : TComponent(owner) {}
        // Records the text of the field under the cursor, or "-" once the link has no field, for
        // example after the data set closes.
        void Changed(TObject*) { texts.push_back(link.Field() ? link.Field()->AsString() : "-"); }
        // Runs when the data set asks its links for their values, which here happens during Post.
        void Update(TObject*) { link.Field()->SetAsString("from control"); }
        TFieldDataLink link;
        std::vector<std::string> texts;
    };
    TLinkLog log(nullptr);
    log.link.OnDataChange = TNotifyEvent(&log, &TLinkLog::Changed);
    log.link.OnUpdateData = TNotifyEvent(&log, &TLinkLog::Update);
    log.link.SetFieldName("NCONDITION");
    log.link.SetDataSource(form_->dsMain);
    cds_->First();
    cds_->Next();
    // After First and Next the cursor is on the second record in index order, "Month ".
    EXPECT_EQ(log.texts.back(), "Month ");
    ASSERT_TRUE(log.link.Edit());  // AutoEdit puts the data set into the edit state
    EXPECT_EQ(cds_->State(), dsEdit);
    // Marking the link as modified is what makes Post call its OnUpdateData, which writes "from
    // control" before the row is stored.
    log.link.Modified();
    cds_->Post();  // the control writes its value first
    EXPECT_EQ(cds_->FieldByName("NCONDITION")->AsString(), "from control");
    cds_->Close();
    EXPECT_EQ(log.texts.back(), "-");
    EXPECT_FALSE(log.link.Active());
}

TEST(ClientDataSet, InMemoryRowsInsertAppendDeleteLocateAndPackets) {
    TClientDataSet cds(nullptr);
    cds.SetName("cdsPeople");
    // With neither a provider nor a packet there is nothing to open.
    EXPECT_THROW(cds.Open(), EDatabaseError);  // no provider, no packet
    cds.FieldDefs()->Add("ID", ftInteger);
    // The arguments after the type are a size of 20 and the required flag.
    cds.FieldDefs()->Add("NAME", ftString, 20, true);
    cds.CreateDataSet();
    EXPECT_TRUE(cds.IsEmpty());
    // An empty data set is at both ends at once.
    EXPECT_TRUE(cds.Bof() && cds.Eof());
    cds.AppendRecord({Variant(1), Variant("Ann")});
    cds.AppendRecord({Variant(3), Variant("Cid")});
    cds.First();
    cds.Next();
    // Insert goes in before Cid, the current record. RecNo is -1 until the new record is posted.
    cds.Insert();  // before the current record
    EXPECT_EQ(cds.RecNo(), -1);
    cds.FieldByName("ID")->SetAsString("2");
    EXPECT_THROW(cds.Post(), EDatabaseError);  // NAME is required
    cds.FieldByName("NAME")->SetAsString("Bob");
    cds.Post();
    // Posted, Bob takes the place between Ann and Cid.
    EXPECT_EQ(cds.RecNo(), 2);
    EXPECT_EQ(cds.FieldByName("ID")->AsInteger(), 2);
    std::vector<std::string> names;
    for (cds.First(); !cds.Eof(); cds.Next())
        names.push_back(cds.FieldByName("NAME")->AsString());
    EXPECT_EQ(names, (std::vector<std::string>{"Ann", "Bob", "Cid"}));
    cds.Last();
    // Deleting the last record moves the cursor onto the record that is now last.
    cds.Delete();
    EXPECT_EQ(cds.FieldByName("NAME")->AsString(), "Bob");  // the new last record
    EXPECT_EQ(cds.RecordCount(), 2);
}

TEST(ClientDataSet, TypedFieldsRefuseValuesOfAnotherType) {
    TClientDataSet cds(nullptr);
    cds.FieldDefs()->Add("ID", ftInteger);
    cds.FieldDefs()->Add("RATE", ftFloat);
    cds.FieldDefs()->Add("OK", ftBoolean);
    cds.CreateDataSet();
    cds.Append();
    TField* id = cds.FieldByName("ID");
    // The integer field refuses text that is not a number, and also refuses 1.5 instead of
    // truncating it.
    EXPECT_THROW(id->SetAsString("abc"), EDatabaseError);
    EXPECT_THROW(id->SetAsFloat(1.5), EDatabaseError);
    // Blanks around the digits are accepted.
    id->SetAsString(" 42 ");
    EXPECT_EQ(id->AsInteger(), 42);
    EXPECT_THROW(cds.FieldByName("RATE")->SetAsString("x"), EDatabaseError);
    cds.FieldByName("OK")->SetAsString("true");
    // A boolean read back as text is spelled "True".
    EXPECT_EQ(cds.FieldByName("OK")->AsString(), "True");
    // A field never written in the appended record stays null.
    EXPECT_TRUE(cds.FieldByName("RATE")->IsNull());
    cds.Post();
    EXPECT_EQ(cds.RecordCount(), 1);
}

TEST(ClientDataSet, PacketsLocateAndDelete) {
    TClientDataSet cds(nullptr);
    // With no FieldDefs, the fields come from the packet's columns and are owned by the data set
    // itself, not by a form.
    cds.SetData(MakeProviderPacket(SchemeRows()));
    EXPECT_EQ(cds.FieldCount(), 4);  // fields made from the columns
    EXPECT_EQ(cds.Fields(0)->Owner(), &cds);
    // No index is selected, so Locate searches in storage order. "ALPHA" matches "Alpha"
    // (20240101) before "alpha" (20240102).
    EXPECT_TRUE(cds.Locate("NCONDITION", {Variant("ALPHA")}, {loCaseInsensitive}));
    EXPECT_EQ(cds.FieldByName("CREATE_DATE")->AsString(), "20240101");
    // With a partial key, "Mon" matches the beginning of "Month ", and the date narrows the search
    // to that row.
    EXPECT_TRUE(cds.Locate("NCONDITION;CREATE_DATE", {Variant("Mon"), Variant("20240103")},
                           {loPartialKey}));
    // Without the partial option, "Mon" must equal the whole value.
    EXPECT_FALSE(cds.Locate("NCONDITION", {Variant("Mon")}));
    ASSERT_TRUE(cds.Locate("NCONDITION", {Variant("Alpha")}));
    // Deleting "Alpha" puts the cursor on the next row in storage, "alpha".
    cds.Delete();
    EXPECT_EQ(cds.RecordCount(), 3);
    EXPECT_EQ(cds.FieldByName("NCONDITION")->AsString(), "alpha");  // the next takes its place
    // The data set's rows go back into a packet that reads as three rows.
    const TProviderRows back = ReadProviderPacket(cds.Data());
    EXPECT_EQ(back.rows.size(), 3u);

    // A one-element array is not a provider packet. SetData refuses it and keeps the rows it had.
    const Variant malformed = VarArrayOf({Variant(1)});
    EXPECT_THROW(cds.SetData(malformed), EDatabaseError);
    EXPECT_EQ(cds.RecordCount(), 3);  // unchanged
}

// ---- the index order kept by posts and deletes, checked against a fresh stable sort

// Orders two cells as the index does: nulls first, numbers by value, texts by bytes or
// ignoring letter case.
int CompareCells(const Variant& a, const Variant& b, bool caseInsensitive) {
    // Two nulls are equal, and a null comes before any value.
    if (a.IsNull() || b.IsNull()) return a.IsNull() == b.IsNull() ? 0 : a.IsNull() ? -1 : 1;
    // Non-text cells are compared as integers. The bool from the second comparison becomes 1 for
    // greater and 0 for equal.
    if (!VarIsStr(a)) return a.AsInteger() < b.AsInteger() ? -1 : a.AsInteger() > b.AsInteger();
    std::string x = VarToStr(a);
    std::string y = VarToStr(b);
    if (caseInsensitive) {
        // With case folded, "B" and "b" compare equal, so they keep their storage order.
        x = UpperCase(x);
        y = UpperCase(y);
    }
    return x < y ? -1 : x > y ? 1 : 0;
}

struct IndexSetup {
    const char* name;
    const char* fieldNames;  // IndexFieldNames, or the fields of a named index with options
    TIndexOptions options;
    bool named;
    std::vector<int> columns;  // the key columns of the reference order: 0 ID, 1 CODE, 2 NUM
};

// The records (ID, CODE, NUM) in storage order, and the order an index gives them.
struct ReferenceRows {
    const IndexSetup& setup;
    std::vector<std::vector<Variant>> rows;

    // Compares only the first parts key columns, stopping at the first column that differs.
    // Descending negates every column's result. For NUM;CODE descending, (3, "a") therefore comes
    // before (1, "c").
    int Compare(const std::vector<Variant>& a, const std::vector<Variant>& b,
                std::size_t parts) const {
        const bool descending = setup.options.Contains(ixDescending);
        const bool caseInsensitive = setup.options.Contains(ixCaseInsensitive);
        for (std::size_t i = 0; i < parts; ++i) {
            const auto column = static_cast<std::size_t>(setup.columns[i]);
            const int result = CompareCells(a[column], b[column], caseInsensitive);
            if (result != 0) return descending ? -result : result;
        }
        return 0;
    }
    // The stable sort keeps storage order among equal keys, which is the order the data set is
    // expected to keep for ties. With no key columns, Compare is always 0, so the order is plain
    // storage order.
    std::vector<std::vector<Variant>> Ordered() const {
        std::vector<std::vector<Variant>> ordered = rows;
        std::stable_sort(ordered.begin(), ordered.end(), [&](const auto& a, const auto& b) {
            return Compare(a, b, setup.columns.size()) < 0;
        });
        return ordered;
    }
    std::vector<int> Ids() const {
        std::vector<int> ids;
        for (const auto& row : Ordered())
            ids.push_back(row[0].AsInteger());
        return ids;
    }
    // The record number of the first record whose leading key cells equal the key (0: none).
    int FirstWith(const std::vector<Variant>& key) const {
        // The probe holds the key values in their key columns and nulls elsewhere. Only key.size()
        // columns are compared, so the nulls never count. The answer is 1-based, like RecNo.
        const std::vector<std::vector<Variant>> ordered = Ordered();
        std::vector<Variant> probe(3, Variant::Null());
        for (std::size_t i = 0; i < key.size(); ++i)
            probe[static_cast<std::size_t>(setup.columns[i])] = key[i];
        for (std::size_t row = 0; row < ordered.size(); ++row)
            if (Compare(ordered[row], probe, key.size()) == 0) return static_cast<int>(row) + 1;
        return 0;
    }
};

std::vector<int> IdsInOrder(TDataSet& ds) {
    std::vector<int> ids;
    for (ds.First(); !ds.Eof(); ds.Next())
        ids.push_back(ds.FieldByName("ID")->AsInteger());
    return ids;
}

TEST(ClientDataSet, PostsAndDeletesKeepTheOrderOfAFreshStableSort) {
    // Natural order selects no index. "by code" uses IndexFieldNames. The third setup selects the
    // named index so that its options apply. ixKey is defined in every setup but selected only in
    // the named one.
    const IndexSetup setups[] = {
        {"natural order", "", {}, false, {}},
        {"by code", "CODE", {}, false, {1}},
        {"by number, code descending ignoring case",
         "NUM;CODE",
         {ixDescending, ixCaseInsensitive},
         true,
         {2, 1}},
    };
    // "B" and "b" differ only in case, and the nulls make ties and null keys occur often.
    const Variant codes[] = {Variant("a"), Variant("B"), Variant("b"), Variant("c"),
                             Variant::Null()};
    const Variant numbers[] = {Variant(1), Variant(2), Variant(3), Variant::Null()};
    for (const IndexSetup& setup : setups) {
        SCOPED_TRACE(setup.name);
        TClientDataSet cds(nullptr);
        cds.FieldDefs()->Add("ID", ftInteger);
        cds.FieldDefs()->Add("CODE", ftString, 10);
        cds.FieldDefs()->Add("NUM", ftInteger);
        cds.IndexDefs()->Add("ixKey", setup.fieldNames, setup.options);
        cds.CreateDataSet();
        if (setup.named) {
            cds.SetIndexName("ixKey");
        } else {
            cds.SetIndexFieldNames(setup.fieldNames);
        }
        ReferenceRows reference{setup, {}};
        // A fixed seed makes every run, and any failing step, repeat exactly.
        std::mt19937 random(7);
        const auto pick = [&](int count) {
            return static_cast<int>(random() % static_cast<unsigned>(count));
        };
        int nextId = 1;
        for (int step = 0; step < 400; ++step) {
            SCOPED_TRACE(step);
            // 0 appends, 1 inserts, 2 edits, 3 deletes. An empty data set can only append.
            const int op = reference.rows.empty() ? 0 : pick(4);
            if (!reference.rows.empty()) cds.SetRecNo(pick(cds.RecordCount()) + 1);
            // The record under the cursor in the reference.
            const auto current =
                std::find_if(reference.rows.begin(), reference.rows.end(), [&](const auto& row) {
                    return !cds.IsEmpty() && row[0] == cds.FieldByName("ID")->Value();
                });
            if (op == 3) {
                cds.Delete();
                reference.rows.erase(current);
                EXPECT_EQ(IdsInOrder(cds), reference.Ids());
                continue;
            }
            std::vector<Variant> values{Variant(nextId), codes[pick(5)], numbers[pick(4)]};
            if (op == 2) {
                // An edit keeps the record's ID so the reference row can be matched again after
                // the post.
                values[0] = cds.FieldByName("ID")->Value();
                cds.Edit();
                *current = values;
            } else {
                ++nextId;
                if (op == 1) {
                    cds.Insert();  // before the current record in the natural order only
                } else {
                    cds.Append();
                }
                // Under an index, the new row goes to the end of storage, so the stable sort
                // places it after every record with an equal key; the data set must do the same.
                const bool before = op == 1 && setup.columns.empty();
                reference.rows.insert(before ? current : reference.rows.end(), values);
            }
            // All three fields, ID included, are written through SetValue, nulls as well.
            for (int field = 0; field < 3; ++field)
                cds.Fields(field)->SetValue(values[static_cast<std::size_t>(field)]);
            cds.Post();
            const std::vector<int> ids = reference.Ids();
            const auto posted = std::find(ids.begin(), ids.end(), values[0].AsInteger());
            EXPECT_EQ(cds.RecNo(), posted - ids.begin() + 1);  // the cursor stays on it
            EXPECT_EQ(IdsInOrder(cds), ids);
        }
        // Natural order has no key, so there is nothing to search.
        if (setup.columns.empty()) continue;
        // Key searches land on the first record of the key; a failed one stays put.
        const bool byCode = setup.columns[0] == 1;
        const Variant keys[] = {codes[0],     codes[1],   codes[2],   codes[3],   codes[4],
                                Variant("z"), numbers[0], numbers[2], numbers[3], Variant(9)};
        for (const Variant& key : keys) {
            SCOPED_TRACE(VarToDebugText(key));
            // Text keys are tried only on the CODE index and number keys only on NUM; the null key
            // is tried on both.
            if (VarIsStr(key) != byCode && !key.IsNull()) continue;
            cds.Last();
            const int expected = reference.FirstWith({key});
            EXPECT_EQ(cds.FindKey({key}), expected > 0);
            // A failed search leaves the cursor on the last record, where it was put.
            EXPECT_EQ(cds.RecNo(), expected > 0 ? expected : cds.RecordCount());
            // Locate is checked only for non-null text keys on the CODE index, whose
            // case-sensitive comparison the reference copies.
            if (!byCode || key.IsNull()) continue;
            cds.Last();
            EXPECT_EQ(cds.Locate("CODE", {key}), expected > 0);
            EXPECT_EQ(cds.RecNo(), expected > 0 ? expected : cds.RecordCount());
        }
    }
}

// Texts and numbers mixed in a key column (as a packet may hand them in): a key matches by
// text where either side is a text, whatever the index order.
TEST(ClientDataSet, KeySearchesInAColumnOfMixedKinds) {
    TProviderRows rows;
    rows.fields = {"CODE", "NUM"};
    rows.rows = {{Variant("b"), Variant(100)},
                 {Variant(9), Variant(10)},
                 {Variant("10"), Variant(9)},
                 {Variant::Null(), Variant::Null()}};
    TClientDataSet cds(nullptr);
    cds.SetData(MakeProviderPacket(rows));
    struct Case {
        const char* index;
        Variant key;
        int recNo;  // 0: not found
    };
    // By CODE: null, "10", 9, "b" (a number among texts is ordered by its text).
    // By NUM: null, 9, 10, 100.
    const Case cases[] = {
        {"CODE", Variant(9), 3},   {"CODE", Variant("9"), 3},    {"CODE", Variant(10), 2},
        {"CODE", Variant("b"), 4}, {"CODE", Variant::Null(), 1}, {"CODE", Variant("B"), 0},
        {"NUM", Variant("10"), 3}, {"NUM", Variant(10.0), 3},    {"NUM", Variant("1e1"), 0},
        {"NUM", Variant(100), 4},  {"NUM", Variant::Null(), 1},  {"NUM", Variant(11), 0},
    };
    // Every case is searched twice, by FindKey and by Locate, each time from the first record. A
    // miss must leave the cursor on record 1.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.index) + " " + VarToDebugText(c.key));
        cds.SetIndexFieldNames(c.index);
        cds.First();
        // "10" finds NUM 10 because a text key is compared with the number's text, while "1e1"
        // finds nothing. Variant(10.0) finds the same record because both sides are numbers.
        EXPECT_EQ(cds.FindKey({c.key}), c.recNo > 0);
        EXPECT_EQ(cds.RecNo(), c.recNo > 0 ? c.recNo : 1);
        cds.First();
        EXPECT_EQ(cds.Locate(c.index, {c.key}), c.recNo > 0);
        EXPECT_EQ(cds.RecNo(), c.recNo > 0 ? c.recNo : 1);
    }
}

}  // namespace
}  // namespace kv::test
