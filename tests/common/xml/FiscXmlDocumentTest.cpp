/*
 * Exercises the XML tree that wraps libxml2: building, searching, editing, moving, loading and
 * saving. CreateElement hands out a detached node owned by the caller, and AppendChild, AdoptChild
 * or SetRoot take that ownership over, while the raw pointers returned for nodes in the tree are
 * only borrowed. Much of the testing is about lifetime: the wrappers, the libxml2 nodes below them
 * and the document that holds those nodes can end at different times. Results are mostly compared
 * as serialized text, and failures by their message through messageOf.
 */
#include "common/xml/FiscXmlDocument.h"
#include "common/xml/FiscLibXml2.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Full output starts with this declaration and its line break, even for a document without a root.
const QByteArray kDecl = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
const QString kNFeNs = QStringLiteral("http://www.portalfiscal.inf.br/nfe");

QString outer(const TFiscXmlNode* n)
{
    return n->OuterXml();
}

// Runs the call and returns the message of the EFiscException it throws, or a marker text when
// nothing is thrown; comparing against the marker with EXPECT_NE just asks for some failure. Other
// exception types pass through and fail the test.
template <typename F>
QString messageOf(F&& f)
{
    try {
        f();
    } catch (const EFiscException& e) {
        return e.Message();
    }
    return QStringLiteral("<no exception>");
}

} // namespace

TEST(FiscXmlDocument, EmptyNameHasNoRootAndOnlyTheDeclaration)
{
    TFiscXmlDocument doc;
    EXPECT_EQ(doc.Root(), nullptr);
    EXPECT_EQ(doc.Xml(), kDecl);
}

TEST(FiscXmlDocument, BuildsTreeWithNamespaceAttributesAndIndentedOutput)
{
    TFiscXmlDocument doc(QStringLiteral("NFe"), kNFeNs);
    TFiscXmlNode* inf = doc.Root()->AddChild(QStringLiteral("infNFe"));
    inf->SetAttribute(QStringLiteral("Id"), QStringLiteral("NFe123"));
    inf->SetAttribute(QStringLiteral("versao"), QStringLiteral("4.00"));
    inf->AddChild(QStringLiteral("xNome"))->SetContent(QStringLiteral("Ação & <Cia>"));

    // The namespace is declared once, on the root, and the children are written without a
    // declaration of their own. Text is escaped only here, on output.
    EXPECT_EQ(doc.Xml(), kDecl + "<NFe xmlns=\"http://www.portalfiscal.inf.br/nfe\">\n"
                                 "  <infNFe Id=\"NFe123\" versao=\"4.00\">\n"
                                 "    <xNome>Ação &amp; &lt;Cia&gt;</xNome>\n"
                                 "  </infNFe>\n"
                                 "</NFe>\n");
    EXPECT_EQ(doc.Root()->Namespaces().Count(), 1);
    EXPECT_EQ(doc.Root()->Namespaces()[0]->Content(), kNFeNs);
    EXPECT_EQ(doc.Root()->Childrens().Find(QStringLiteral("infNFe")), inf);
    EXPECT_EQ(inf->Attributes().Count(), 2);
    EXPECT_EQ(inf->Attributes()[QStringLiteral("versao")]->Content(), QStringLiteral("4.00"));
    // The content of an element gathers the text of its descendants, unescaped: infNFe has no text
    // itself and returns that of xNome.
    EXPECT_EQ(inf->Content(), QStringLiteral("Ação & <Cia>"));
}

TEST(FiscXmlDocument, WriterSaveOptionsDropDeclarationAndEmptyTags)
{
    TFiscXmlDocument doc(QStringLiteral("a"));
    // The given set replaces the defaults, so the indentation goes along with the declaration. The
    // line break at the end remains.
    doc.SetSaveOptions(FiscXmlSave::NoDeclaration | FiscXmlSave::NoEmptyTags);
    doc.Root()->AddChild(QStringLiteral("b"));
    EXPECT_EQ(doc.Xml(), QByteArray("<a><b></b></a>\n"));
}

TEST(FiscXmlDocument, FindByQualifiedAndLocalName)
{
    TFiscXmlDocument doc;
    // Find compares the name with its prefix, so "Signature" misses "ds:Signature"; FindAnyNs
    // compares only the local part. The default namespace adds no prefix, which is why plain "det"
    // is found.
    doc.LoadFromXml("<NFe xmlns=\"http://www.portalfiscal.inf.br/nfe\" xmlns:ds=\"http://www.w3.org/2000/09/xmldsig#\">"
                    "<det nItem=\"1\"/><det nItem=\"2\"/><ds:Signature/></NFe>");
    const auto& kids = doc.Root()->Childrens();
    ASSERT_NE(kids.Find(QStringLiteral("det")), nullptr);
    EXPECT_EQ(kids.FindAll(QStringLiteral("det")).size(), 2u);
    EXPECT_EQ(kids.Find(QStringLiteral("Signature")), nullptr);
    ASSERT_NE(kids.Find(QStringLiteral("ds:Signature")), nullptr);
    EXPECT_EQ(kids.FindAnyNs(QStringLiteral("Signature")), kids.Find(QStringLiteral("ds:Signature")));
    EXPECT_EQ(kids.FindAnyNs(QStringLiteral("Signature"))->LocalName(), QStringLiteral("Signature"));
    EXPECT_EQ(kids.FindAllAnyNs(QStringLiteral("det")).size(), 2u);
    EXPECT_EQ(kids.Find(QStringLiteral("DET")), nullptr); // case-sensitive
    EXPECT_TRUE(kids.FindAll(QStringLiteral("nada")).empty());
}

TEST(FiscXmlDocument, CDataContentIsStoredUnescaped)
{
    TFiscXmlDocument doc(QStringLiteral("r"));
    TFiscXmlNode* qr = doc.Root()->AddChild(QStringLiteral("qrCode"));
    // SetContent recognises the CDATA markers around the text, makes a CDATA node and drops them,
    // so "&" and "<" are written as they are and Content returns just the inner text.
    qr->SetContent(QStringLiteral("<![CDATA[https://x?p=1&q=<2>]]>"));
    EXPECT_EQ(outer(qr), QStringLiteral("<qrCode><![CDATA[https://x?p=1&q=<2>]]></qrCode>"));
    ASSERT_EQ(qr->Childrens().Count(), 1);
    EXPECT_EQ(qr->Childrens()[0]->NodeType(), TFiscXmlNodeType::ntCData);
    EXPECT_EQ(qr->Content(), QStringLiteral("https://x?p=1&q=<2>"));
}

TEST(FiscXmlDocument, ContentTwiceAppendsAndSetTextReplaces)
{
    TFiscXmlDocument doc(QStringLiteral("r"));
    TFiscXmlNode* n = doc.Root()->AddChild(QStringLiteral("x"));
    n->SetContent(QStringLiteral("ab"));
    n->SetContent(QStringLiteral("cd")); // libxml2 merges into the first text node
    EXPECT_EQ(n->Content(), QStringLiteral("abcd"));
    EXPECT_EQ(n->Childrens().Count(), 1);

    n->AddChild(QStringLiteral("y"));
    // SetText removes the old text but leaves child elements alone, and the new text goes to the
    // end: "abcd" stood before y, "zz" comes after it. SetContent, by contrast, adds to what is
    // there.
    n->SetText(QStringLiteral("zz"));
    EXPECT_EQ(outer(n), QStringLiteral("<x><y/>zz</x>"));
    n->SetText(QStringLiteral("ww"));
    EXPECT_EQ(outer(n), QStringLiteral("<x><y/>ww</x>"));
}

TEST(FiscXmlDocument, RemoveKeepsOrderAndRefusesForeignItems)
{
    TFiscXmlDocument doc(QStringLiteral("r"));
    TFiscXmlNode* a = doc.Root()->AddChild(QStringLiteral("a"));
    TFiscXmlNode* b = doc.Root()->AddChild(QStringLiteral("b"));
    TFiscXmlNode* c = doc.Root()->AddChild(QStringLiteral("c"));
    b->AddChild(QStringLiteral("deep"))->SetContent(QStringLiteral("x"));
    // Takes b out together with its subtree. The pointers to its neighbours must stay valid and
    // move up without a gap, so c goes from index 2 to 1.
    doc.Root()->Childrens().Remove(b);
    ASSERT_EQ(doc.Root()->Childrens().Count(), 2);
    EXPECT_EQ(doc.Root()->Childrens()[0], a);
    EXPECT_EQ(doc.Root()->Childrens()[1], c);
    EXPECT_EQ(outer(doc.Root()), QStringLiteral("<r><a/><c/></r>"));

    // The new z is a child of a, not of the root, so the root's list must refuse it; a null
    // pointer gets the same message.
    EXPECT_EQ(messageOf([&] { doc.Root()->Childrens().Remove(a->AddChild(QStringLiteral("z"))); }),
              QStringLiteral("Item não se encontra na lista."));
    EXPECT_EQ(messageOf([&] { doc.Root()->Childrens().Remove(nullptr); }),
              QStringLiteral("Item não se encontra na lista."));
}

TEST(FiscXmlDocument, LoadingAgainReplacesTreeAndDetachedNodesStaySafe)
{
    TFiscXmlDocument doc;
    doc.LoadFromXml("<a><b>1</b></a>");
    // Owned by this test and attached to no tree, yet its libxml2 node belongs to the document
    // that the next load replaces.
    auto detached = doc.CreateElement(QStringLiteral("solto"));
    detached->AddChild(QStringLiteral("filho"));
    doc.LoadFromXml("<c><d>2</d></c>");
    EXPECT_EQ(doc.Root()->Name(), QStringLiteral("c"));
    EXPECT_EQ(doc.Root()->Content(), QStringLiteral("2"));
    // the node of the freed document is an empty shell now, never a dangling pointer
    EXPECT_EQ(FiscLibXml2::Acesso::No(*detached), nullptr);
    EXPECT_EQ(messageOf([&] { detached->AddChild(QStringLiteral("x")); }),
              QStringLiteral("XmlDocument não pode ser nulo."));
    // An emptied wrapper has no node to insert, so appending it must throw; a null pointer is
    // merely ignored and returns null.
    EXPECT_THROW(doc.Root()->AppendChild(std::move(detached)), EFiscXmlException);
    EXPECT_EQ(doc.Root()->AppendChild(nullptr), nullptr);
}

TEST(FiscXmlDocument, DetachedNodesOutlivingTheirDocumentAreFreedOnce)
{
    // Declared outside the block so that it is destroyed after its document, the reverse of the
    // usual order.
    std::unique_ptr<TFiscXmlNode> kept;
    {
        TFiscXmlDocument doc(QStringLiteral("r"));
        kept = doc.CreateElement(QStringLiteral("x"), kNFeNs);
        kept->SetContent(QStringLiteral("t"));
        ASSERT_EQ(kept->Childrens().Count(), 1);               // the text is wrapped from here on
        auto dropped = doc.CreateElement(QStringLiteral("y")); // freed here, never attached
        // Locals end in reverse order, so cdata and dropped are freed while the document still
        // exists; kept is the one that goes after it. Both orders must release each node once.
        auto cdata = doc.CreateCDATA(QStringLiteral("c"));
    }
    EXPECT_EQ(FiscLibXml2::Acesso::No(*kept), nullptr);
    // The wrapper list survives the document, but the text lived in the libxml2 node, so the count
    // is still 1 while the content is empty.
    EXPECT_EQ(kept->Childrens().Count(), 1);
    EXPECT_EQ(kept->Content(), QString());
}

TEST(FiscXmlDocument, ImportXmlAppendsEveryElement)
{
    TFiscXmlDocument doc(QStringLiteral("r"));
    // A fragment may have several top-level elements. The loose text between them is skipped,
    // which leaves two children, and an empty fragment adds nothing.
    doc.Root()->ImportXml(QStringLiteral("<a x=\"1\">um</a>texto solto<b><c>dois</c></b>"));
    doc.Root()->ImportXml(QString());
    ASSERT_EQ(doc.Root()->Childrens().Count(), 2);
    EXPECT_EQ(outer(doc.Root()), QStringLiteral("<r><a x=\"1\">um</a><b><c>dois</c></b></r>"));
    EXPECT_EQ(doc.Root()->Childrens()[1]->Childrens()[0]->Content(), QStringLiteral("dois"));
    // A malformed fragment must raise an error instead of importing what could be read.
    EXPECT_NE(messageOf([&] { doc.Root()->ImportXml(QStringLiteral("<a>")); }), QStringLiteral("<no exception>"));
}

TEST(FiscXmlDocument, AttributesOneWrapperPerNameRenameAndRemove)
{
    TFiscXmlDocument doc(QStringLiteral("r"));
    TFiscXmlNode* r = doc.Root();
    TFiscXmlAttribute* a1 = r->SetAttribute(QStringLiteral("Id"), QStringLiteral("1"));
    // Setting an existing name updates the value and returns the same wrapper, so pointers handed
    // out earlier keep pointing to the live attribute.
    TFiscXmlAttribute* a2 = r->SetAttribute(QStringLiteral("Id"), QStringLiteral("2"));
    EXPECT_EQ(a1, a2);
    EXPECT_EQ(r->Attributes().Count(), 1);
    EXPECT_EQ(a1->Content(), QStringLiteral("2"));

    r->SetAttribute(QStringLiteral("versao"), QStringLiteral("4.00"));
    // Before the call there are Id="2" and versao="4.00". Afterwards a single versao="2" is left:
    // the renamed attribute keeps its own value and the one that held the name is dropped.
    a1->SetName(QStringLiteral("versao")); // takes over the existing attribute of that name
    EXPECT_EQ(r->Attributes().Count(), 1);
    EXPECT_EQ(r->Attributes()[QStringLiteral("versao")]->Content(), QStringLiteral("2"));
    EXPECT_EQ(outer(r), QStringLiteral("<r versao=\"2\"/>"));

    a1->SetContent(QStringLiteral("a\"b<"));
    EXPECT_EQ(outer(r), QStringLiteral("<r versao=\"a&quot;b&lt;\"/>"));
    EXPECT_EQ(messageOf([&] { a1->SetName(QStringLiteral(" ")); }),
              QStringLiteral("O nome do atributo não pode ser vazio."));
    r->Attributes().Remove(a1);
    EXPECT_EQ(r->Attributes().Count(), 0);
    EXPECT_EQ(outer(r), QStringLiteral("<r/>"));
    EXPECT_EQ(messageOf([&] { r->SetAttribute(QString(), QStringLiteral("x")); }),
              QStringLiteral("Erro ao adicionar atributo"));
    // Looking up a missing name gives null, not an empty attribute, so the result has to be
    // checked before use.
    EXPECT_EQ(r->Attributes()[QStringLiteral("nada")], nullptr);
}

TEST(FiscXmlDocument, NamespacesDeclareRenameAndRemoveWithoutDanglingReferences)
{
    TFiscXmlDocument doc(QStringLiteral("Signature"));
    TFiscXmlNode* s = doc.Root();
    EXPECT_EQ(messageOf([&] { s->SetNamespace(QStringLiteral("  ")); }),
              QStringLiteral("Erro Namespace não pode ser vazio ou nulo"));

    // Declaring a prefix on the element also puts the element itself into that namespace, so its
    // name becomes "ds:Signature". The child added afterwards does not take the prefix.
    TFiscXmlNamespace* ns =
        s->Namespaces().Add(QStringLiteral("http://www.w3.org/2000/09/xmldsig#"), QStringLiteral("ds"));
    s->AddChild(QStringLiteral("SignedInfo"));
    EXPECT_EQ(s->Name(), QStringLiteral("ds:Signature"));
    EXPECT_EQ(s->LocalName(), QStringLiteral("Signature"));
    EXPECT_EQ(
        outer(s),
        QStringLiteral("<ds:Signature xmlns:ds=\"http://www.w3.org/2000/09/xmldsig#\"><SignedInfo/></ds:Signature>"));

    // The element refers to the declaration instead of keeping a copy of the prefix, so renaming
    // the prefix changes the element's name and both tags.
    ns->SetPrefixo(QStringLiteral("sig"));
    EXPECT_EQ(s->Name(), QStringLiteral("sig:Signature"));
    EXPECT_EQ(outer(s),
              QStringLiteral(
                  "<sig:Signature xmlns:sig=\"http://www.w3.org/2000/09/xmldsig#\"><SignedInfo/></sig:Signature>"));
    ns->SetContent(QStringLiteral("urn:outro"));
    EXPECT_EQ(outer(s), QStringLiteral("<sig:Signature xmlns:sig=\"urn:outro\"><SignedInfo/></sig:Signature>"));

    // a second declaration of the same prefix on one element is refused
    EXPECT_EQ(messageOf([&] { s->SetNamespace(QStringLiteral("urn:x"), QStringLiteral("sig")); }),
              QStringLiteral("Erro ao adicionar namespace"));

    // The element still refers to the declaration being removed. That reference has to be cleared
    // with it, or reading the name afterwards would use freed memory; the name falls back to its
    // local part.
    s->Namespaces().Remove(ns);
    EXPECT_EQ(s->Namespaces().Count(), 0);
    EXPECT_EQ(s->Name(), QStringLiteral("Signature"));
    EXPECT_EQ(outer(s), QStringLiteral("<Signature><SignedInfo/></Signature>"));
}

TEST(FiscXmlDocument, NodeNamesAndTypes)
{
    TFiscXmlDocument doc;
    doc.LoadFromXml("<r xmlns:p=\"urn:p\"><!--c--><p:x>t</p:x><![CDATA[d]]><?pi x?></r>");
    const auto& k = doc.Root()->Childrens();
    // The xmlns declaration on the root is not a child, so the count covers just the comment, the
    // element, the CDATA and the processing instruction, in document order.
    ASSERT_EQ(k.Count(), 4);
    EXPECT_EQ(k[0]->NodeType(), TFiscXmlNodeType::ntComment);
    EXPECT_EQ(k[1]->NodeType(), TFiscXmlNodeType::ntElement);
    EXPECT_EQ(k[1]->Childrens()[0]->NodeType(), TFiscXmlNodeType::ntText);
    EXPECT_EQ(k[2]->NodeType(), TFiscXmlNodeType::ntCData);
    EXPECT_EQ(k[3]->NodeType(), TFiscXmlNodeType::ntProcessingInstr);

    TFiscXmlNode* x = k[1];
    EXPECT_EQ(messageOf([&] { x->SetName(QString()); }), QStringLiteral("O nome do nó não pode ser vazio."));
    // The prefix p is declared on the root, so "p:y" resolves to that namespace and becomes local
    // name y. This is what lets the next rename, to plain "z", come out as "p:z".
    x->SetName(QStringLiteral("p:y"));
    EXPECT_EQ(outer(x), QStringLiteral("<p:y>t</p:y>"));
    x->SetName(QStringLiteral("z")); // keeps its namespace
    EXPECT_EQ(x->Name(), QStringLiteral("p:z"));
    x->SetName(QStringLiteral("q:w")); // undeclared prefix: literal name
    EXPECT_EQ(x->Name(), QStringLiteral("q:w"));
    EXPECT_EQ(x->LocalName(), QStringLiteral("w"));
    EXPECT_EQ(doc.Root()->InnerXml(), QStringLiteral("<!--c--><q:w>t</q:w><![CDATA[d]]><?pi x?>"));
}

TEST(FiscXmlDocument, EnumeratorsRestartAfterTheLastItem)
{
    TFiscXmlDocument doc;
    doc.LoadFromXml("<r a=\"1\" b=\"2\"><x/><y/></r>");
    // The variable is the cursor: null asks for the first child, and after the last one the call
    // returns false and sets it back to null. The same variable can therefore start a new round at
    // once.
    TFiscXmlNode* n = nullptr;
    QStringList seen;
    while (doc.Root()->GetNextChild(n)) seen << n->Name();
    EXPECT_EQ(seen, QStringList({"x", "y"}));
    EXPECT_EQ(n, nullptr);
    ASSERT_TRUE(doc.Root()->GetNextChild(n));
    EXPECT_EQ(n->Name(), QStringLiteral("x"));

    TFiscXmlAttribute* a = nullptr;
    int count = 0;
    while (doc.Root()->GetNextAttribute(a)) ++count;
    EXPECT_EQ(count, 2);

    auto e = doc.Root()->Childrens().GetEnumerator();
    // The enumerator stands before the first item until MoveNext is called, and past the last one
    // it has no current item either; both positions give null.
    EXPECT_EQ(e.Current(), nullptr);
    EXPECT_TRUE(e.MoveNext());
    EXPECT_TRUE(e.MoveNext());
    EXPECT_EQ(e.Current()->Name(), QStringLiteral("y"));
    EXPECT_FALSE(e.MoveNext());
    EXPECT_EQ(e.Current(), nullptr);
}

TEST(FiscXmlDocument, RootAssignmentReplacesAndCrossDocumentMovesWork)
{
    TFiscXmlDocument doc(QStringLiteral("velha"));
    doc.Root()->AddChild(QStringLiteral("x"));
    auto novo = doc.CreateElement(QStringLiteral("nova"));
    novo->AddChild(QStringLiteral("y"));
    // The old root leaves with its child x, and the document takes ownership of the new one.
    doc.SetRoot(std::move(novo));
    EXPECT_EQ(outer(doc.Root()), QStringLiteral("<nova><y/></nova>"));

    TFiscXmlDocument other;
    auto el = other.CreateElement(QStringLiteral("de_outro"));
    el->SetAttribute(QStringLiteral("k"), QStringLiteral("v"));
    // The element comes from another document and has to be rebound to this one. The returned
    // pointer is the one to go on with, because std::move has emptied el.
    TFiscXmlNode* moved = doc.Root()->AppendChild(std::move(el));
    EXPECT_EQ(moved->Document(), &doc);
    EXPECT_EQ(outer(doc.Root()), QStringLiteral("<nova><y/><de_outro k=\"v\"/></nova>"));

    doc.Clear();
    EXPECT_EQ(doc.Root(), nullptr);
    EXPECT_EQ(doc.Xml(), kDecl);
}

// A built document keeps its element and attribute names in a dictionary of its own, which goes
// with it: names of a subtree that moves to another document (built or read) must live on after
// the document they came from is gone, and stay replaceable there.
TEST(FiscXmlDocument, MovedNodesOutliveTheDocumentTheyCameFrom)
{
    // The targets cover both kinds of document: this one is read from text, while the next is
    // built and gets its root from a foreign element.
    TFiscXmlDocument lido;
    lido.LoadFromXml("<lido/>");
    TFiscXmlDocument novo;
    {
        TFiscXmlDocument origem(QStringLiteral("origem"));
        // Builds a subtree with an element name, an attribute name, a child name and a text, so
        // that each kind of string is carried across in the move.
        const auto montar = [&origem](const QString& nome) {
            auto el = origem.CreateElement(nome);
            el->SetAttribute(QStringLiteral("atributo"), QStringLiteral("v"));
            el->AddChild(QStringLiteral("filho"))->SetContent(QStringLiteral("texto"));
            return el;
        };
        lido.Root()->AppendChild(montar(QStringLiteral("movido")));
        novo.SetRoot(montar(QStringLiteral("raiz")));
        novo.Root()->AppendChild(origem.CreateElement(QStringLiteral("solto")));
    }
    // memory of the gone document is handed out again
    for (int i = 0; i < 20; ++i) {
        // Fills the freed memory with other names. A moved node that still pointed into the old
        // dictionary would then print x, y or z characters instead of its own name.
        TFiscXmlDocument lixo(QStringLiteral("xxxxxxxxxxxxxxxx"));
        lixo.Root()->AddChild(QStringLiteral("yyyyyyyyyyyyyyyy"))->SetAttribute(QStringLiteral("zzzzzzzz"), "w");
    }
    EXPECT_EQ(outer(lido.Root()), QStringLiteral("<lido><movido atributo=\"v\"><filho>texto</filho></movido></lido>"));
    EXPECT_EQ(outer(novo.Root()), QStringLiteral("<raiz atributo=\"v\"><filho>texto</filho><solto/></raiz>"));

    // Renaming lets go of the old name, so it has to work for elements and attributes whose names
    // first belonged to a document that is gone.
    novo.Root()->SetName(QStringLiteral("renomeada"));
    novo.Root()->Attributes().Items(QStringLiteral("atributo"))->SetName(QStringLiteral("outro"));
    lido.Root()->Childrens().Find(QStringLiteral("movido"))->SetName(QStringLiteral("trocado"));
    EXPECT_EQ(outer(novo.Root()), QStringLiteral("<renomeada outro=\"v\"><filho>texto</filho><solto/></renomeada>"));
    EXPECT_EQ(outer(lido.Root()),
              QStringLiteral("<lido><trocado atributo=\"v\"><filho>texto</filho></trocado></lido>"));

    // and back from the read document into a built one, whose copy outlives the read one
    TFiscXmlDocument destino(QStringLiteral("destino"));
    {
        TFiscXmlDocument outroLido;
        outroLido.LoadFromXml("<a><b c=\"d\">e</b></a>");
        destino.Root()->ImportXml(QStringLiteral("<i j=\"k\"/>"));
        // The created element goes straight from the read document into the built one, and the
        // block then ends the read document before the output is compared.
        destino.Root()->AppendChild(outroLido.CreateElement(QStringLiteral("de_lido")));
    }
    EXPECT_EQ(outer(destino.Root()), QStringLiteral("<destino><i j=\"k\"/><de_lido/></destino>"));
}

// Children go into the tree with or without a wrapper: the list of children, made later, must
// hold them in document order and keep the wrappers already handed out.
TEST(FiscXmlDocument, ChildrenAddedWithAndWithoutWrappersKeepTheirOrder)
{
    TFiscXmlDocument doc(QStringLiteral("r"));
    TFiscXmlNode* r = doc.Root();
    // AddTextChild puts the element into the tree without returning a wrapper, while AppendChild
    // hands one back. Mixing the two is the point of this sequence.
    r->AddTextChild(QStringLiteral("a"), QStringLiteral("1"));
    TFiscXmlNode* b = r->AppendChild(doc.CreateElement(QStringLiteral("b")));
    b->AddTextChild(QStringLiteral("b1"), QStringLiteral("um texto de mais de dezesseis bytes"));
    // A null text leaves the element empty, so it is written as "<c/>".
    r->AddTextChild(QStringLiteral("c"), QString());
    // AddTextChild treats the CDATA markers as SetContent does: the child of d is a CDATA node,
    // checked below.
    r->AddTextChild(QStringLiteral("d"), QStringLiteral("<![CDATA[x<y]]>"));
    TFiscXmlNode* e = r->AppendChild(doc.CreateElement(QStringLiteral("e")));
    e->SetContent(QStringLiteral("é"));
    e->SetContent(QStringLiteral("&2"));
    EXPECT_EQ(outer(r), QStringLiteral("<r><a>1</a><b><b1>um texto de mais de dezesseis bytes</b1></b><c/>"
                                       "<d><![CDATA[x<y]]></d><e>é&amp;2</e></r>"));

    // Going through Childrens builds the list of wrappers when it does not exist yet, so the first
    // call checks the order in which a late list is put together.
    const auto nomes = [](const TFiscXmlNode* n) {
        QStringList l;
        for (const TFiscXmlNode* c : n->Childrens()) l << c->Name();
        return l.join(QLatin1Char(','));
    };
    EXPECT_EQ(nomes(r), QStringLiteral("a,b,c,d,e"));
    // The late list has to reuse the wrapper handed out earlier; a second wrapper for the same
    // node would leave b outside the list.
    EXPECT_EQ(r->Childrens()[1], b);
    EXPECT_EQ(r->Childrens()[4], e);
    EXPECT_EQ(r->Childrens()[3]->Childrens()[0]->NodeType(), TFiscXmlNodeType::ntCData);
    // once the list is made, new children join it at once
    r->AddTextChild(QStringLiteral("f"), QStringLiteral("2"));
    EXPECT_EQ(nomes(r), QStringLiteral("a,b,c,d,e,f"));
    r->Childrens().Remove(b);
    EXPECT_EQ(outer(r), QStringLiteral("<r><a>1</a><c/><d><![CDATA[x<y]]></d><e>é&amp;2</e><f>2</f></r>"));

    // a detached element whose document goes keeps the wrappers of the children it was given
    std::unique_ptr<TFiscXmlNode> solto;
    // Borrowed from solto, which owns it after AppendChild, so it stays usable after the block as
    // long as solto lives.
    TFiscXmlNode* filho = nullptr;
    {
        TFiscXmlDocument outro;
        solto = outro.CreateElement(QStringLiteral("x"));
        solto->AddTextChild(QStringLiteral("sem"), QStringLiteral("v"));
        filho = solto->AppendChild(outro.CreateElement(QStringLiteral("com")));
    }
    // Two children were added but one is left: "sem" never had a wrapper and went with the
    // document, while the wrapper of "com" remains, without a node behind it.
    ASSERT_EQ(solto->Childrens().Count(), 1);
    EXPECT_EQ(solto->Childrens()[0], filho);
    EXPECT_EQ(FiscLibXml2::Acesso::No(*filho), nullptr);
}

// An adopted element stays in the tree without its wrappers, which the parent's list makes
// again; from another document it brings its names along.
TEST(FiscXmlDocument, AdoptedElementsStayInTheTree)
{
    TFiscXmlDocument doc(QStringLiteral("r"));
    TFiscXmlNode* r = doc.Root();
    auto g = doc.CreateElement(QStringLiteral("g"));
    g->AddTextChild(QStringLiteral("a"), QStringLiteral("1"));
    g->AppendChild(doc.CreateElement(QStringLiteral("b")))->SetAttribute(QStringLiteral("k"), QStringLiteral("v"));
    // AdoptChild takes the wrapper and returns nothing. Pointers obtained through g are finished
    // from here on, and the element is reached again through the parent's list, as done for g2
    // below.
    r->AdoptChild(std::move(g));
    {
        TFiscXmlDocument outro;
        auto h = outro.CreateElement(QStringLiteral("de_outro"));
        h->AddTextChild(QStringLiteral("c"), QStringLiteral("um texto de mais de dezesseis bytes"));
        r->AdoptChild(std::move(h));
    }
    // A null element is ignored and leaves the tree as it was.
    r->AdoptChild(nullptr);
    EXPECT_EQ(outer(r), QStringLiteral("<r><g><a>1</a><b k=\"v\"/></g>"
                                       "<de_outro><c>um texto de mais de dezesseis bytes</c></de_outro></r>"));
    ASSERT_EQ(r->Childrens().Count(), 2);
    TFiscXmlNode* g2 = r->Childrens()[0];
    EXPECT_EQ(g2->Childrens()[1]->Attributes().Items(QStringLiteral("k"))->Content(), QStringLiteral("v"));
    // once the list is made, an adopted element joins it
    r->AdoptChild(doc.CreateElement(QStringLiteral("d")));
    EXPECT_EQ(r->Childrens().Count(), 3);
    EXPECT_EQ(r->Childrens()[2]->Name(), QStringLiteral("d"));
    auto a = doc.CreateElement(QStringLiteral("a"));
    // b lies inside a, so moving a below b would close a loop in the tree. The call has to notice
    // this by looking up through b's ancestors, not just at b itself.
    TFiscXmlNode* b = a->AddChild(QStringLiteral("b"));
    EXPECT_EQ(messageOf([&] { b->AdoptChild(std::move(a)); }), QStringLiteral("Um nó não pode ser filho de si mesmo."));
}

TEST(FiscXmlDocument, NodeCannotBecomeItsOwnDescendant)
{
    TFiscXmlDocument doc;
    auto a = doc.CreateElement(QStringLiteral("a"));
    TFiscXmlNode* b = a->AddChild(QStringLiteral("b"));
    // The same refusal for AppendChild, again with an element that is not attached to a document's
    // tree.
    EXPECT_EQ(messageOf([&] { b->AppendChild(std::move(a)); }),
              QStringLiteral("Um nó não pode ser filho de si mesmo."));
}

TEST(FiscXmlDocument, TypedReads)
{
    TFiscXmlDocument doc;
    doc.LoadFromXml(
        "<r><i> 42 </i><d>3.25</d><dh>2024-05-01T10:20:30-03:00</dh><br>01/05/2024</br><h>10:20:30</h><bad>x</bad></r>");
    const auto& k = doc.Root()->Childrens();
    // The blanks around a number are trimmed, so " 42 " reads as 42.
    EXPECT_EQ(k.Find("i")->AsInteger(), 42);
    EXPECT_DOUBLE_EQ(k.Find("d")->AsDouble(), 3.25);
    // The expected value holds the clock time as written, 10:20:30, without applying the offset
    // -03:00.
    EXPECT_EQ(k.Find("dh")->AsDateTime(), QDateTime(QDate(2024, 5, 1), QTime(10, 20, 30)));
    // The mask sets the order of day and month: under DD/MM/YYYY, "01/05/2024" is the first of
    // May. In the time mask further down, "nn" stands for the minutes.
    EXPECT_EQ(k.Find("br")->AsDate(QStringLiteral("DD/MM/YYYY")), QDate(2024, 5, 1));
    EXPECT_EQ(k.Find("h")->AsTime(), QTime(10, 20, 30));
    EXPECT_EQ(k.Find("h")->AsTime(QStringLiteral("hh:nn:ss")), QTime(10, 20, 30));
    // Text that cannot be converted raises an error instead of reading as zero or as an empty
    // date.
    EXPECT_THROW(k.Find("bad")->AsInteger(), EConvertError);
    EXPECT_THROW(k.Find("bad")->AsDouble(), EConvertError);
    EXPECT_THROW(k.Find("bad")->AsDate(), EConvertError);
}

// The failures a user meets with outside files come in Portuguese, with the line and the element;
// libxml2's English text never reaches them.
TEST(FiscXmlDocument, LoadErrorsArePortugueseWithLineAndElement)
{
    // Starts with a root so that the end of the test can show which tree is left after the
    // failures.
    TFiscXmlDocument doc(QStringLiteral("mantida"));
    QByteArray fundo;
    // 300 open elements go past the limit of 256 levels, so the message must be about nesting,
    // although the tags are not closed either.
    for (int i = 0; i < 300; ++i) fundo += "<n>";
    const struct
    {
        QByteArray xml;
        QStringList contem;
    } casos[] = {
        {"<a><b></a>", {QStringLiteral("incompleto"), QStringLiteral("<a>"), QStringLiteral("linha 1")}},
        {"<NFe>\n<infNFe>\n<ide>", {QStringLiteral("incompleto"), QStringLiteral("<ide>"), QStringLiteral("linha 3")}},
        {"", {QStringLiteral("vazio")}},
        {"   \n  ", {QStringLiteral("vazio")}},
        {fundo, {QStringLiteral("aninhados"), QStringLiteral("256 níveis"), QStringLiteral("linha 1")}},
        {"<a>&naodefinida;</a>", {QStringLiteral("entidade"), QStringLiteral("naodefinida")}},
        {"<a/><b/>", {QStringLiteral("após o fim do elemento raiz")}},
    };
    for (const auto& c : casos) {
        const QString msg = messageOf([&] { doc.LoadFromXml(c.xml); });
        EXPECT_NE(msg, QStringLiteral("<no exception>")) << c.xml.left(40).toStdString();
        for (const QString& t : c.contem) EXPECT_TRUE(msg.contains(t)) << msg.toStdString();
        // Pieces of libxml2's own messages; finding one means that its text was passed on
        // untranslated.
        for (const char* ingles : {"Premature", "XML_PARSE_HUGE", "Excessive", "Document is empty", "Opening and"})
            EXPECT_FALSE(msg.contains(QLatin1String(ingles))) << msg.toStdString();
    }
    EXPECT_EQ(doc.Root()->Name(), QStringLiteral("mantida")); // a failed load keeps the old tree
}

// Outside XML never reaches local files: a DOCTYPE is refused before any entity is read.
TEST(FiscXmlDocument, DoctypeAndExternalEntitiesAreRefused)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The file holds a recognisable text, so if an entity were ever expanded the text would show
    // up in the document's output.
    const QString secretPath = dir.filePath(QStringLiteral("segredo.txt"));
    {
        QFile f(secretPath);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("CONTEUDO-SECRETO-123");
    }
    const QByteArray url = "file://" + secretPath.toUtf8();
    // Covers an external entity, an external subset, a parameter entity, nested internal entities
    // and a bare DOCTYPE. The nested one would expand to just 8 x 10 = 80 characters and the last
    // declares nothing, so the refusal depends on the DOCTYPE itself and not on what it contains.
    const QByteArray cases[] = {
        "<?xml version=\"1.0\"?><!DOCTYPE r [<!ENTITY x SYSTEM \"" + url + "\">]><r>&x;</r>",
        "<!DOCTYPE r SYSTEM \"" + url + "\"><r/>",
        "<!DOCTYPE r [<!ENTITY % p SYSTEM \"" + url + "\"> %p;]><r/>",
        "<!DOCTYPE r [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;\">]><r>&b;</r>",
        "<!DOCTYPE r><r/>",
    };
    for (const QByteArray& xml : cases) {
        TFiscXmlDocument doc(QStringLiteral("antes"));
        const QString msg = messageOf([&] { doc.LoadFromXml(xml); });
        EXPECT_EQ(msg, QStringLiteral("Documento XML com declaração DOCTYPE não é aceito.")) << xml.constData();
        EXPECT_FALSE(doc.Xml().contains("CONTEUDO-SECRETO")) << xml.constData();
        // The refusal comes before the tree is replaced, so the old root is still there.
        EXPECT_EQ(doc.Root()->Name(), QStringLiteral("antes"));

        // ImportXml is a second way in for outside text and has to refuse the same inputs; here
        // only the failure counts, not its wording.
        TFiscXmlDocument target(QStringLiteral("r"));
        EXPECT_NE(messageOf([&] { target.Root()->ImportXml(QString::fromUtf8(xml)); }),
                  QStringLiteral("<no exception>"));
        EXPECT_FALSE(target.Xml().contains("CONTEUDO-SECRETO"));
    }
    // from a file as well
    const QString xmlPath = dir.filePath(QStringLiteral("xxe.xml"));
    {
        // The inner block closes the file, so its bytes are on disk before LoadFromFile opens it.
        QFile f(xmlPath);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(cases[0]);
    }
    TFiscXmlDocument doc;
    EXPECT_EQ(messageOf([&] { doc.LoadFromFile(xmlPath); }),
              QStringLiteral("Documento XML com declaração DOCTYPE não é aceito."));
}

TEST(FiscXmlDocument, FileAndStreamRoundTripAndDeclaredEncoding)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("doc.xml"));
    TFiscXmlDocument doc(QStringLiteral("r"));
    doc.Root()->AddChild(QStringLiteral("nome"))->SetContent(QStringLiteral("João"));
    doc.SaveToFile(path);

    TFiscXmlDocument back;
    back.LoadFromFile(path);
    EXPECT_EQ(back.Root()->Childrens().Find("nome")->Content(), QStringLiteral("João"));
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    back.SaveToStream(buf);
    // Saving what was loaded gives the same bytes as the first document, so a save and load cycle
    // adds no blanks and loses no text.
    EXPECT_EQ(bytes, doc.Xml());

    // Latin-1 bytes under their own declaration
    TFiscXmlDocument latin;
    QBuffer in;
    // The byte E3 is "ã" in ISO-8859-1 but not valid UTF-8 at this place, so the text reads
    // correctly only if the parser follows the declared encoding.
    in.setData(QByteArray("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><r>Jo\xE3o</r>"));
    in.open(QIODevice::ReadOnly);
    latin.LoadFromStream(in);
    EXPECT_EQ(latin.Root()->Content(), QStringLiteral("João"));
    // The source encoding is not kept: the single byte E3 is written as the UTF-8 pair C3 A3.
    EXPECT_TRUE(latin.Xml().contains("Jo\xC3\xA3o")); // saved as UTF-8
}
