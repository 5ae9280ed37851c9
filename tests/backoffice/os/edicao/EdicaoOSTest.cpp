// The service-order editor without its window: a new order's defaults, typed dates and times, the
// dossier by nature, the warranty warning, the untouched order deleted on closing, attachments kept
// inside their folder, quick entry, grid variants, totals and discounts, service progress and hours,
// the commission preview against the posting, two editors on one order and a failed save.
#include "backoffice/os/edicao/EdicaoOS.h"

#include "common/base/PontosDeFalha.h"
#include "tests/support/AbridorRegistra.h"
#include "tests/support/FalhaInjetada.h"
#include "tests/support/os/OSTeste.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace osteste;

namespace {

// Each test runs on the Loja fixture with a small product catalogue of its own. Most tests create
// an order with NovaOS, open it through Editor, change it through the editor's methods, then read
// the tables back with SQL to see what was really stored. Rows written directly through dados are
// committed before an editor works on them, which matters most where a second connection opens the
// same order.
class EdicaoOS : public Loja
{
protected:
    void SetUp() override
    {
        Loja::SetUp();
        // A fatal failure in the base SetUp returns without stopping this one, so the check keeps
        // the statements below from running on a half-built shop.
        if (HasFatalFailure()) return;
        // Rows left in these tables would disturb the fixed codes inserted below and the counts
        // made by the tests. PRODUTO_GRADE is emptied before PRODUTO, the table its FK_PRODUTO
        // refers to.
        for (const char* t : {"OS_TECNICO", "OS_ANEXO", "OS_CHECKLIST_RESP", "OS_CAMPO_VALOR", "PRODUTO_GRADE", "PRODUTO"})
            dados->Executa(QStringLiteral("DELETE FROM %1").arg(QString::fromLatin1(t)));
        // People 9 and 10 become technicians here; the hours, service and commission tests assign
        // work to them.
        dados->Executa("UPDATE PESSOA SET TECNICO = 'S' WHERE CODIGO IN (9, 10)");
        // The three products differ in the flags the tests depend on: 100 is a plain part, 101 has
        // SERVICO 'S', and 102 has GRADE 'S' so that posting it asks for a variant.
        Produto(100, "FILTRO DE AR", "789100", "12.50", "N");
        Produto(101, "MAO DE OBRA REVISAO", "789200", "80.00", "S");
        Produto(102, "CAMISETA", "789300", "30.00", "N", "S");
        dados->Executa("UPDATE PRODUTO SET NCM = '84213100' WHERE CODIGO = 100");
        // The variant prices, 35 and 28, both differ from the product's own 30, so a line total
        // shows which price was used.
        dados->Executa("INSERT INTO PRODUTO_GRADE (CODIGO, FK_PRODUTO, DESCRICAO, PRECO) VALUES (1, 102, 'G', 35)");
        dados->Executa("INSERT INTO PRODUTO_GRADE (CODIGO, FK_PRODUTO, DESCRICAO, PRECO) VALUES (2, 102, 'P', 28)");
        dados->Commit();
    }
    // Inserts an active product without committing; the caller commits. The price travels as text
    // and the grid flag defaults to 'N'.
    void Produto(int codigo, const char* desc, const char* barra, const char* preco, const char* servico,
                 const char* grade = "N")
    {
        dados->Executa("INSERT INTO PRODUTO (CODIGO, DESCRICAO, CODBARRA, PR_VENDA, SERVICO, GRADE, ATIVO) "
                       "VALUES (?, ?, ?, ?, ?, ?, 'S')",
                       {codigo, QString::fromLatin1(desc), QString::fromLatin1(barra), QString::fromLatin1(preco),
                        QString::fromLatin1(servico), QString::fromLatin1(grade)});
    }
    // Opens the order on the fixture's connection, or on d when one is given. The check is an
    // EXPECT because an ASSERT cannot be used in a function that returns a value, so an editor
    // comes back even when Abrir failed. A connection passed as d has to outlive the editor.
    std::unique_ptr<TEdicaoOS> Editor(int os, TDados* d = nullptr)
    {
        auto e = std::make_unique<TEdicaoOS>(d ? *d : *dados);
        EXPECT_TRUE(e->Abrir(os));
        return e;
    }
    int NovaOS()
    {
        return TEdicaoOS::CriarOS(*dados);
    }
    // Posts a line with free text and no product, starting from NovoItem so that the editor's
    // defaults apply. The result is the line's code in OS_DETALHE. A tecnico of 0 means nobody is
    // assigned, which IniciarServico refuses.
    int Linha(TEdicaoOS& e, const QString& tipo, const char* desc, const char* qtd, const char* preco, int tecnico = 0)
    {
        TItemOS i = e.NovoItem(tipo);
        i.discriminacao = QString::fromLatin1(desc);
        i.qtd = C(qtd);
        i.preco = C(preco);
        i.tecnico = tecnico;
        return e.GravarItem(i);
    }
};

// The initial situation is decided by the type's INICIA_ORCAMENTO when the order is created: 'N'
// gives 'A' and 'S' gives 'O'. That is why each case updates the type first and then creates a new
// order.
TEST_F(EdicaoOS, NovaOrdemComOsPadroesDoTipo)
{
    struct Caso
    {
        const char* nome;
        const char* iniciaOrcamento;
        const char* situacao;
    };
    const Caso casos[] = {{"tipo que comeca aberto", "N", "A"}, {"tipo que comeca em orcamento", "S", "O"}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        dados->Executa("UPDATE OS_TIPO SET INICIA_ORCAMENTO = ? WHERE CODIGO = 1", {QString::fromLatin1(c.iniciaOrcamento)});
        dados->Commit();
        const int os = NovaOS();
        auto e = Editor(os);
        EXPECT_EQ(e->OS().Texto("SITUACAO"), QString::fromLatin1(c.situacao));
        EXPECT_EQ(e->OS().Inteiro("FK_OS_TIPO"), 1);
        EXPECT_EQ(e->OS().Inteiro("FK_EMPRESA"), 1);
        EXPECT_EQ(e->OS().Inteiro("FK_USUARIO"), 7);
        // The expected start is the fixture clock's date, not the machine's; later tests build on
        // the same 10/03/2026.
        EXPECT_EQ(e->OS().Data("DATA_INICIO"), QDate(2026, 3, 10));
        EXPECT_EQ(e->OS().Moeda("TOTAL_GERAL"), Currency());
        EXPECT_EQ(Conta("SELECT COUNT(*) FROM OS_EVENTO WHERE FK_OS = ? AND TIPO = 'CRIACAO'", {os}), 1);
        // Opening a new order must not count as an edit, although creation has already filled
        // several columns.
        EXPECT_FALSE(e->Alterada());
        // The same button approves an order that is still in 'O' and finishes one in 'A', so its
        // caption follows the situation.
        EXPECT_EQ(e->Estado().captionFinalizar,
                  QString::fromUtf8(*c.situacao == 'O' ? "F3 · Aprovar" : "F3 · Finalizar OS"));
    }
}

// The number of digits decides how a date is read, with missing parts taken from hoje. With hoje
// at 10/03/2026, "5" is 05/03/2026, "2307" is 23/07/2026, "230725" is 23/07/2025 and "23072027"
// carries its full year. Separators are accepted too.
TEST_F(EdicaoOS, DatasEHorasDigitadasSoComNumeros)
{
    const QDate hoje(2026, 3, 10);
    struct CasoData
    {
        const char* texto;
        QDate esperada; // invalid: empty field
        bool erro;
    };
    // The two refusals fail for different reasons: "3102" is 31 February, a day the month lacks,
    // and "3113" has month 13. An empty text is no error, it just yields no date.
    const CasoData datas[] = {
        {"", QDate(), false},          {"5", QDate(2026, 3, 5), false},      {"2307", QDate(2026, 7, 23), false},
        {"23/07", QDate(2026, 7, 23), false}, {"230725", QDate(2025, 7, 23), false}, {"23072027", QDate(2027, 7, 23), false},
        {"3102", QDate(), true},       {"3113", QDate(), true},
    };
    for (const CasoData& c : datas) {
        SCOPED_TRACE(c.texto);
        if (c.erro) {
            try {
                TEdicaoOS::DataDigitada(QString::fromLatin1(c.texto), hoje);
                // Reached when no exception was thrown. It records the failure and lets the
                // remaining cases run.
                ADD_FAILURE() << "aceitou";
            } catch (const EEdicaoOS& e) {
                EXPECT_EQ(e.Message(), QString::fromUtf8("Data inválida. Digite só os números (ex.: 2307 = 23/07 deste ano)."));
            }
            continue;
        }
        const auto d = TEdicaoOS::DataDigitada(QString::fromLatin1(c.texto), hoje);
        // An empty optional becomes an invalid QDate here, so the empty field can be compared in
        // the same way as a real date.
        EXPECT_EQ(d.value_or(QDate()), c.esperada);
    }
    struct CasoHora
    {
        const char* texto;
        QTime esperada;
        bool erro;
    };
    // With three digits the first one is the hour, so "830" is 08:30, and a single number is a
    // full hour. "2460" breaks both limits, while "1261" has a valid hour and fails on its minutes
    // alone.
    const CasoHora horas[] = {{"830", QTime(8, 30), false}, {"8", QTime(8, 0), false}, {"1415", QTime(14, 15), false},
                              {"", QTime(), false},         {"2460", QTime(), true},   {"1261", QTime(), true}};
    for (const CasoHora& c : horas) {
        SCOPED_TRACE(c.texto);
        if (c.erro) {
            EXPECT_THROW(TEdicaoOS::HoraDigitada(QString::fromLatin1(c.texto)), EEdicaoOS);
            continue;
        }
        EXPECT_EQ(TEdicaoOS::HoraDigitada(QString::fromLatin1(c.texto)).value_or(QTime()), c.esperada);
    }
}

// The type's nature decides which parts of the object section are shown. 'N' hides the section and
// moves the memos to the top, 'I' shows it without brand, model and serial, 'V' shows everything
// including year, km and plate, and 'E' drops those last three. A null nature gives the same
// layout as 'E'.
TEST_F(EdicaoOS, DossieSegueANaturezaDoTipo)
{
    struct Caso
    {
        const char* natureza; // nullptr: empty
        bool objeto, marca, anoKmPlaca, memosNoTopo;
    };
    const Caso casos[] = {{"N", false, false, false, true},
                          {"I", true, false, false, false},
                          {"V", true, true, true, false},
                          {"E", true, true, false, false},
                          {nullptr, true, true, false, false}};
    const int os = NovaOS();
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.natureza ? c.natureza : "vazia");
        // The texts are chosen to exercise the label rules: the padded description comes back
        // trimmed, the lower-case object label comes back in capitals, and the null problem label
        // falls back to a default. An empty nature is bound as a null string variant, which
        // reaches the column as NULL.
        dados->Executa("UPDATE OS_TIPO SET NATUREZA_OBJETO = ?, DESCRICAO = ' OFICINA ', ROTULO_OBJETO = 'veiculo', "
                       "ROTULO_PROBLEMA = NULL WHERE CODIGO = 1",
                       {c.natureza ? QVariant(QString::fromLatin1(c.natureza)) : QVariant(QMetaType(QMetaType::QString))});
        dados->Commit();
        // The order is reopened for each case, so the layout is built from the type as it stands
        // now, even though the order was created earlier.
        auto e = Editor(os);
        const TLayoutOS l = e->Layout();
        EXPECT_EQ(l.secaoObjeto_visivel, c.objeto);
        EXPECT_EQ(l.marcaModeloSerie, c.marca);
        EXPECT_EQ(l.anoKmPlaca, c.anoKmPlaca);
        EXPECT_EQ(l.memosNoTopo, c.memosNoTopo);
        EXPECT_EQ(l.rotuloTipo, QStringLiteral("Tipo: OFICINA"));
        EXPECT_EQ(l.secaoObjeto, QStringLiteral("VEICULO"));
        EXPECT_EQ(l.secaoProblema, QString::fromUtf8("PROBLEMA / DEFEITO"));
    }
}

// Four earlier orders of client 5 surround the rule. 50 ('F') and 51 ('I') are still covered on
// 10/03/2026 and are listed. 52 has the latest end date but situation 'C', and 53 is 'F' but ended
// the day before, so both stay out.
TEST_F(EdicaoOS, GarantiaListaAsOrdensConcluidasOuFaturadasAindaCobertas)
{
    dados->Executa("INSERT INTO OS_MASTER (CODIGO, SITUACAO, FK_CLIENTE, FK_EMPRESA, FK_OS_TIPO, GARANTIA_FIM, DESCRICAO) "
                   "VALUES (50, 'F', 5, 1, 1, '2026-04-01', 'NOTEBOOK DELL INSPIRON 15 COM TELA TROCADA E TECLADO NOVO')");
    dados->Executa("INSERT INTO OS_MASTER (CODIGO, SITUACAO, FK_CLIENTE, FK_EMPRESA, FK_OS_TIPO, GARANTIA_FIM) "
                   "VALUES (51, 'I', 5, 1, 1, '2026-05-20')");
    dados->Executa("INSERT INTO OS_MASTER (CODIGO, SITUACAO, FK_CLIENTE, FK_EMPRESA, FK_OS_TIPO, GARANTIA_FIM) "
                   "VALUES (52, 'C', 5, 1, 1, '2026-06-01')");
    dados->Executa("INSERT INTO OS_MASTER (CODIGO, SITUACAO, FK_CLIENTE, FK_EMPRESA, FK_OS_TIPO, GARANTIA_FIM) "
                   "VALUES (53, 'F', 5, 1, 1, '2026-03-09')");
    // The blank CELULAR1 must be passed over, so that FONE1 supplies the order's phone; a field
    // holding just a space does not count as filled. IE is what ends up in DOCUMENTO.
    dados->Executa("UPDATE PESSOA SET IE = '123', CELULAR1 = ' ', FONE1 = '1133334444' WHERE CODIGO = 5");
    dados->Commit();
    auto e = Editor(NovaOS());
    const QString aviso = e->SelecionarCliente(5);
    // The description is cut to 40 characters, which is why it stops at "TELA TROCA", and an order
    // without one gets no parentheses. Order 51, with the later end, comes before 50.
    EXPECT_EQ(aviso, QString::fromUtf8("Este cliente tem serviço EM GARANTIA:\r\n"
                                       "OS 51 - garantia até 20/05/2026\r\n"
                                       "OS 50 - garantia até 01/04/2026 (NOTEBOOK DELL INSPIRON 15 COM TELA TROCA)\r\n"
                                       "\r\nVerifique antes de cobrar um retrabalho."));
    // Fatal on purpose, since last() on an empty list in the next check would be invalid.
    ASSERT_FALSE(dialogos->registros.isEmpty());
    EXPECT_EQ(dialogos->registros.last().titulo, QStringLiteral("Retorno em garantia"));
    EXPECT_EQ(e->OS().Texto("NOME"), QStringLiteral("JOAO DA SILVA"));
    EXPECT_EQ(e->OS().Texto("DOCUMENTO"), QStringLiteral("123"));
    EXPECT_EQ(e->OS().Texto("FONE1"), QStringLiteral("1133334444"));
    // Choosing a client fills the order in memory and leaves it pending until Gravar.
    EXPECT_TRUE(e->Alterada());
}

// Fechar returns true when it deleted the order and false when it kept it. What counts is the
// stored content: a saved PROBLEMA keeps the order, while text that was typed and never saved does
// not.
TEST_F(EdicaoOS, OrdemIntocadaEApagadaAoFecharEPreenchidaFica)
{
    const int vazia = NovaOS();
    // The editor is a temporary, so it is already gone when the next line counts the rows.
    EXPECT_TRUE(Editor(vazia)->Fechar());
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM OS_MASTER WHERE CODIGO = ?", {vazia}), 0);

    const int preenchida = NovaOS();
    {
        auto e = Editor(preenchida);
        e->DefineCampo("PROBLEMA", QStringLiteral("NAO LIGA"));
        e->Gravar();
        EXPECT_FALSE(e->Fechar());
    }
    EXPECT_EQ(Texto("SELECT PROBLEMA FROM OS_MASTER WHERE CODIGO = ?", {preenchida}), QStringLiteral("NAO LIGA"));

    // an edit left unsaved does not count: the order is still blank and goes
    const int abandonada = NovaOS();
    auto e = Editor(abandonada);
    e->DefineCampo("LAUDO", QStringLiteral("X"));
    EXPECT_TRUE(e->Fechar());
}

// Attachments are copied into a folder per order below PATH_ANEXO_OS. Opening one must resolve to
// an existing file inside that root that is not a program or script; otherwise AbrirAnexo returns
// false, shows a single message and opens nothing.
TEST_F(EdicaoOS, AnexosSoAbremDentroDaPastaENuncaProgramas)
{
    QTemporaryDir raiz;
    QTemporaryDir fora;
    // The stored path ends in a slash and PastaAnexos is expected without it, so the folder is
    // normalised before other paths are compared with it.
    dados->Executa("UPDATE VENDAS_PARAMETROS SET PATH_ANEXO_OS = ?", {raiz.path() + QStringLiteral("/")});
    dados->Commit();
    const int os = NovaOS();
    auto e = Editor(os);
    EXPECT_EQ(e->PastaAnexos(), QDir::fromNativeSeparators(raiz.path()));

    // The photo starts outside the root. It serves as the source for AdicionarAnexo and later as a
    // file that really exists but may not be opened from where it is.
    const QString foto = fora.filePath(QStringLiteral("foto.jpg"));
    {
        QFile f(foto);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("jpeg");
    }
    e->AdicionarAnexo(foto);
    ASSERT_EQ(e->Anexos().size(), 1);
    // The stored name is relative to the root and uses a backslash, while the copy on disk is
    // checked with a forward slash. Both must lead to the same file.
    EXPECT_EQ(e->Anexos().first().arquivo, QStringLiteral("OS_%1\\foto.jpg").arg(os));
    EXPECT_TRUE(QFile::exists(raiz.filePath(QStringLiteral("OS_%1/foto.jpg").arg(os))));

    QDir(raiz.path()).mkpath(QStringLiteral("OS_%1").arg(os));
    // These files are really created, so their refusal can come from the type of file and not from
    // a missing one.
    for (const char* nome : {"instalar.exe", "script.bat", "rodar.sh"}) {
        QFile f(raiz.filePath(QStringLiteral("OS_%1/%2").arg(os).arg(QString::fromLatin1(nome))));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x");
    }
    struct Caso
    {
        const char* nome;
        QString arquivo;
        bool abre;
        const char* trecho; // of the refusal
    };
    const QString sub = QStringLiteral("OS_%1\\").arg(os);
    // The climbing path goes up from OS_n to the root and then to the temporary directory, where
    // the second folder sits beside the first. It therefore reaches the existing photo, and the
    // refusal must come from the location. "sumiu.pdf" is inside the root and was never created,
    // which isolates the not-found message.
    const Caso casos[] = {
        {"relativo a raiz", sub + QStringLiteral("foto.jpg"), true, ""},
        {"absoluto dentro da raiz", raiz.filePath(QStringLiteral("OS_%1/foto.jpg").arg(os)), true, ""},
        {"absoluto fora da raiz", foto, false, "fora da pasta"},
        {"subindo para fora", sub + QStringLiteral("..\\..\\") + QFileInfo(fora.path()).fileName() + QStringLiteral("\\foto.jpg"),
         false, "fora da pasta"},
        {"rede", QStringLiteral("\\\\servidor\\x.pdf"), false, "fora da pasta"},
        {"programa", sub + QStringLiteral("instalar.exe"), false, "programa ou script"},
        {"script", sub + QStringLiteral("script.bat"), false, "programa ou script"},
        {"shell", sub + QStringLiteral("rodar.sh"), false, "programa ou script"},
        {"inexistente", sub + QStringLiteral("sumiu.pdf"), false, "Arquivo nao encontrado"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // The row is rewritten for each case under the fixed code 900, which puts paths in the
        // table that AdicionarAnexo would not have produced.
        dados->Executa("DELETE FROM OS_ANEXO");
        dados->Executa("INSERT INTO OS_ANEXO (CODIGO, FK_OS, DESCRICAO, ARQUIVO) VALUES (900, ?, 'X', ?)", {os, c.arquivo});
        dados->Commit();
        QList<QUrl> abertos;
        // Replaces the URL opener with a recorder for this iteration, so nothing is launched on
        // the desktop. The list is declared before the replacement and so is destroyed after it.
        auto abridor = TServico<TAbridorUrl>::Troca::De<testsupport::AbridorRegistra>(abertos);
        // Messages from earlier cases are dropped, so that exactly one record below means exactly
        // one refusal.
        dialogos->registros.clear();
        EXPECT_EQ(e->AbrirAnexo(900), c.abre);
        if (c.abre) {
            ASSERT_EQ(abertos.size(), 1);
            // The relative and the absolute entry must both arrive at the copied photo. The check
            // starts at the slash because the temporary root changes with each run.
            EXPECT_TRUE(abertos.first().toLocalFile().endsWith(QStringLiteral("/foto.jpg")));
        } else {
            EXPECT_TRUE(abertos.isEmpty());
            ASSERT_EQ(dialogos->registros.size(), 1);
            EXPECT_TRUE(dialogos->registros.first().texto.contains(QString::fromUtf8(c.trecho))) << dialogos->registros.first().texto.toStdString();
        }
    }
}

// Read-only mode has to hold in the editor's own methods as well as in the state given to the
// screen: each attempt to change something throws, and the attachment row is still there at the
// end.
TEST_F(EdicaoOS, SomenteLeituraNaoMudaNada)
{
    const int os = NovaOS();
    dados->Executa("INSERT INTO OS_ANEXO (CODIGO, FK_OS, DESCRICAO, ARQUIVO) VALUES (1, ?, 'X', 'OS_1\\x.pdf')", {os});
    // With a problem filled in, the order is not blank, so Fechar has no reason to delete it and
    // returns false.
    dados->Executa("UPDATE OS_MASTER SET PROBLEMA = 'P' WHERE CODIGO = ?", {os});
    dados->Commit();
    // Built by hand because the Editor helper opens the order at once, and here the mode is set
    // before Abrir.
    TEdicaoOS e(*dados);
    e.DefinirSomenteLeitura(true);
    ASSERT_TRUE(e.Abrir(os));
    EXPECT_FALSE(e.Estado().editavel);
    EXPECT_FALSE(e.Estado().receberVisivel);
    EXPECT_THROW(e.ExcluirAnexo(1), EEdicaoOS);
    EXPECT_THROW(e.DefineCampo("LAUDO", QStringLiteral("X")), EEdicaoOS);
    EXPECT_THROW(e.NovoItem(tipoitemos::Peca), EEdicaoOS);
    EXPECT_FALSE(e.Fechar());
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM OS_ANEXO WHERE CODIGO = 1"), 1);
}

// The text is a quantity, an asterisk and a barcode. The quantity accepts a decimal comma and
// counts as 1 when it is missing or not a number, as in " x * 789100 ". The tab must agree with
// the product: 'P' and 'M' refuse a service, and 'S' refuses a part.
TEST_F(EdicaoOS, EntradaRapidaQuantidadeVezesCodigo)
{
    struct Caso
    {
        const char* aba;
        const char* texto;
        const char* qtd; // nullptr: refused
        const char* total;
        const char* trecho;
    };
    const Caso casos[] = {
        {"P", "3*789100", "3", "37.50", ""},
        {"P", "2,5*789100", "2.5", "31.25", ""},
        {"P", "789100", "1", "12.50", ""},
        {"P", " x * 789100 ", "1", "12.50", ""},
        {"P", "000", nullptr, nullptr, "Produto não encontrado!"},
        {"P", "789200", nullptr, nullptr, "Este código é um SERVIÇO"},
        {"M", "789200", nullptr, nullptr, "Este código é um SERVIÇO"},
        {"S", "789100", nullptr, nullptr, "Este código é um PRODUTO/PEÇA"},
        {"S", "789200", "1", "80.00", ""},
    };
    const int os = NovaOS();
    auto e = Editor(os);
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.texto);
        // The lines are removed behind the open editor, whose header still holds the previous
        // total. Since TOTAL_GERAL must equal the new line alone, posting has to sum the stored
        // lines again instead of adding to the old value: after 37.50 the next case expects 31.25,
        // not 68.75.
        dados->Executa("DELETE FROM OS_DETALHE");
        dados->Commit();
        const QString aba = QString::fromLatin1(c.aba);
        if (!c.qtd) {
            try {
                e->IncluirProdutoPorCodigo(QString::fromLatin1(c.texto), aba);
                ADD_FAILURE() << "aceitou";
            } catch (const EEdicaoOS& x) {
                EXPECT_TRUE(x.Message().startsWith(QString::fromUtf8(c.trecho))) << x.Message().toStdString();
            }
            // A refusal must come before anything is written, so no partial line may remain.
            EXPECT_EQ(Conta("SELECT COUNT(*) FROM OS_DETALHE"), 0);
            continue;
        }
        const int item = e->IncluirProdutoPorCodigo(QString::fromLatin1(c.texto), aba);
        const auto i = e->Item(item);
        ASSERT_TRUE(i);
        EXPECT_EQ(i->qtd, C(c.qtd));
        EXPECT_EQ(i->total, C(c.total));
        EXPECT_EQ(i->tipo, aba);
        EXPECT_EQ(e->OS().Moeda("TOTAL_GERAL"), C(c.total));
        // the product's fiscal data copied onto the line with it
        if (i->produto == 100) {
            EXPECT_EQ(Texto("SELECT NCM FROM OS_DETALHE WHERE CODIGO = ?", {item}), QStringLiteral("84213100"));
        }
    }
}

// A product with variants calls the chooser on each GravarItem, including when an existing line is
// saved again. The chosen variant sets the line's grade and price, so 2 x 35 gives 70 although the
// product itself costs 30.
TEST_F(EdicaoOS, ProdutoDeGradePedeAVariacaoACadaGravacao)
{
    auto e = Editor(NovaOS());
    int perguntas = 0;
    std::optional<TGradeOS> resposta = TGradeOS{1, QStringLiteral("G"), C("35")};
    // The lambda captures by reference, so emptying resposta later changes its next answer, and
    // perguntas counts how often it was asked.
    auto escolher = [&](int produto) {
        ++perguntas;
        EXPECT_EQ(produto, 102);
        return resposta;
    };
    TItemOS i = e->NovoItem(tipoitemos::Peca);
    e->AplicarProduto(i, 102, tipoitemos::Peca);
    i.qtd = C("2");
    const int codigo = e->GravarItem(i, escolher);
    EXPECT_EQ(perguntas, 1);
    auto lido = e->Item(codigo);
    EXPECT_EQ(lido->grade, 1);
    EXPECT_EQ(lido->preco, C("35"));
    EXPECT_EQ(lido->total, C("70"));
    // Esc in the picker: the line keeps its price
    resposta.reset();
    lido->qtd = C("3");
    e->GravarItem(*lido, escolher);
    EXPECT_EQ(perguntas, 2);
    // 3 x 35 is 105. A total of 90 would mean that the declined choice had put back the product's
    // own price of 30.
    EXPECT_EQ(e->Item(codigo)->total, C("105"));
    EXPECT_EQ(e->GradeDoProduto(102).size(), 2);
}

// Each kind of line has its own subtotal and discount, and the discount can be given as a
// percentage or an amount, each recalculating the other. The cases share one order and build on
// each other, so the order of the table matters.
TEST_F(EdicaoOS, TotaisEDescontosPorTipo)
{
    auto e = Editor(NovaOS());
    Linha(*e, tipoitemos::Servico, "REVISAO", "1", "100");
    Linha(*e, tipoitemos::Material, "GRAXA", "3", "3.33");
    EXPECT_EQ(e->OS().Moeda("SUBTOTAL_SERVICOS"), C("100"));
    EXPECT_EQ(e->OS().Moeda("SUBTOTAL_MATERIAIS"), C("9.99"));
    EXPECT_EQ(e->OS().Moeda("SUBTOTAL_PECAS"), Currency());
    EXPECT_EQ(e->OS().Moeda("TOTAL_GERAL"), C("109.99"));

    struct Caso
    {
        const char* nome;
        const char* tipo;
        bool percentual;
        const char* valor;
        const char* trecho; // refusal, or nullptr
        const char* vlDesc, *perc, *totalTipo, *totalGeral;
    };
    // A new discount replaces the previous one of its kind: services go from 100 to 90 and then to
    // 85, not to 75. For materials, 33.3333 % of 9.99 rounds to 3.33, leaving 6.66 and a grand
    // total of 85 + 6.66 = 91.66. With no parts, an amount of 0 must give 0 % without dividing by
    // the zero subtotal, and 1 is already too much.
    const Caso casos[] = {
        {"servicos 10 %", "S", true, "10", nullptr, "10", "10", "90", "99.99"},
        {"servicos R$ 15", "S", false, "15", nullptr, "15", "15", "85", "94.99"},
        {"materiais 33,333 % (ABNT)", "M", true, "33.3333", nullptr, "3.33", "33.3333", "6.66", "91.66"},
        {"materiais R$ 9,99", "M", false, "9.99", nullptr, "9.99", "100", "0", "85"},
        {"pecas R$ 0 sem subtotal", "P", false, "0", nullptr, "0", "0", "0", "85"},
        {"pecas R$ 1 sem subtotal", "P", false, "1", "passa do subtotal", nullptr, nullptr, nullptr, nullptr},
        {"servicos 110 %", "S", true, "110", "não pode passar de 100%", nullptr, nullptr, nullptr, nullptr},
        {"servicos R$ 100,01", "S", false, "100.01", "passa do subtotal", nullptr, nullptr, nullptr, nullptr},
        {"servicos negativo", "S", false, "-1", "não pode ser negativo", nullptr, nullptr, nullptr, nullptr},
        {"servicos -5 %", "S", true, "-5", "não pode ser negativo", nullptr, nullptr, nullptr, nullptr},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        const QString tipo = QString::fromLatin1(c.tipo);
        // The column names are derived from the kind. Parts are the irregular case: their subtotal
        // and discount columns end in PECAS, but their total is TOTAL_PRODUTOS.
        const QString vl = tipo == QLatin1String("S") ? QStringLiteral("VL_DESC_SERVICOS")
                         : tipo == QLatin1String("M") ? QStringLiteral("VL_DESC_MATERIAIS") : QStringLiteral("VL_DESC_PECAS");
        // The replacement works in place, so it is done on a copy to leave vl usable below.
        const QString pc = QString(vl).replace(QStringLiteral("VL_DESC_"), QStringLiteral("DESC_PERC_"));
        const QString tt = tipo == QLatin1String("S") ? QStringLiteral("TOTAL_SERVICOS")
                         : tipo == QLatin1String("M") ? QStringLiteral("TOTAL_MATERIAIS") : QStringLiteral("TOTAL_PRODUTOS");
        // Kept so that a refused discount can be shown to leave the total as it was.
        const Currency geralAntes = e->OS().Moeda("TOTAL_GERAL");
        try {
            if (c.percentual)
                e->DefinirDescontoPercentual(tipo, C(c.valor));
            else
                e->DefinirDescontoValor(tipo, C(c.valor));
            // Reaching this point means the discount was accepted. For a case that expects a
            // refusal the assertion ends the whole test, because later cases depend on the amounts
            // left by this one.
            ASSERT_EQ(c.trecho, nullptr) << "aceitou";
        } catch (const EEdicaoOS& x) {
            ASSERT_NE(c.trecho, nullptr) << x.Message().toStdString();
            EXPECT_TRUE(x.Message().contains(QString::fromUtf8(c.trecho))) << x.Message().toStdString();
            EXPECT_EQ(e->OS().Moeda("TOTAL_GERAL"), geralAntes);
            continue;
        }
        EXPECT_EQ(e->OS().Moeda(vl), C(c.vlDesc));
        EXPECT_EQ(e->OS().Moeda(pc), C(c.perc));
        EXPECT_EQ(e->OS().Moeda(tt), C(c.totalTipo));
        EXPECT_EQ(e->OS().Moeda("TOTAL_GERAL"), C(c.totalGeral));
    }
    e->Gravar();
    EXPECT_EQ(Dinheiro("SELECT TOTAL_GERAL FROM OS_MASTER WHERE CODIGO = ?", {e->Codigo()}), C("85"));
    // a line removed below the discount: the kind's total stops at 0
    const int item = e->Itens(tipoitemos::Servico).first().codigo;
    // The service subtotal drops to 0 while its discount of 15 remains. Without the lower limit
    // the kind would total -15 and pull the grand total below zero as well.
    e->ExcluirItem(item);
    EXPECT_EQ(Dinheiro("SELECT TOTAL_SERVICOS FROM OS_MASTER WHERE CODIGO = ?", {e->Codigo()}), Currency());
    EXPECT_EQ(Dinheiro("SELECT TOTAL_GERAL FROM OS_MASTER WHERE CODIGO = ?", {e->Codigo()}), Currency());
}

// Once ESTOQUE_BAIXADO is 'S', the quantity must keep matching the stock already moved. Changing
// it or deleting the line throws and the stored 2 stays, while the description can still be
// edited.
TEST_F(EdicaoOS, LinhaComEstoqueBaixadoNaoMudaNemSai)
{
    auto e = Editor(NovaOS());
    const int item = Linha(*e, tipoitemos::Peca, "FILTRO", "2", "10");
    // The flag is set directly in the table after the line was posted, so the editor has to notice
    // a change it did not make.
    dados->Executa("UPDATE OS_DETALHE SET ESTOQUE_BAIXADO = 'S' WHERE CODIGO = ?", {item});
    dados->Commit();
    auto i = e->Item(item);
    i->qtd = C("3");
    EXPECT_THROW(e->GravarItem(*i), EEdicaoOS);
    EXPECT_THROW(e->ExcluirItem(item), EEdicaoOS);
    EXPECT_EQ(Dinheiro("SELECT QTD FROM OS_DETALHE WHERE CODIGO = ?", {item}), C("2"));
    // the text of such a line may still change
    i = e->Item(item);
    i->discriminacao = QStringLiteral("FILTRO DE OLEO");
    e->GravarItem(*i);
    EXPECT_EQ(Texto("SELECT DISCRIMINACAO FROM OS_DETALHE WHERE CODIGO = ?", {item}), QStringLiteral("FILTRO DE OLEO"));
}

// 'F' and 'I' are refused as early as NovoItem, before a line is filled in, each with its own
// message. The order is reopened for each situation so that the editor sees the new one.
TEST_F(EdicaoOS, OrdemConcluidaOuFaturadaNaoRecebeLinhas)
{
    const int os = NovaOS();
    for (const char* s : {"F", "I"}) {
        SCOPED_TRACE(s);
        dados->Executa("UPDATE OS_MASTER SET SITUACAO = ? WHERE CODIGO = ?", {QString::fromLatin1(s), os});
        dados->Commit();
        auto e = Editor(os);
        try {
            e->NovoItem(tipoitemos::Peca);
            ADD_FAILURE();
        } catch (const EEdicaoOS& x) {
            EXPECT_TRUE(x.Message().startsWith(*s == 'F' ? QString::fromUtf8("Esta O.S já está CONCLUÍDA")
                                                         : QString::fromUtf8("Esta O.S já está FATURADA")));
        }
    }
}

// Hours are stored as decimals with two places and shown as hh:mm. Bare digits and a colon are
// read as hours and minutes, so "130" and "1:30" are both 1.5, while a comma or point marks a
// decimal fraction, so "1.25" is 01:15.
TEST_F(EdicaoOS, HorasDigitadasEMostradas)
{
    struct Caso
    {
        const char* texto;
        const char* horas; // nullptr: refused
        const char* mostrado;
    };
    // "0:20" tests the rounding in both directions: 20/60 is stored as 0.33, and 0.33 x 60 = 19.8
    // must be shown as 20 minutes, not 19. "1075" is refused because its minutes would be 75.
    const Caso casos[] = {{"130", "1.5", "01:30"},  {"1:30", "1.5", "01:30"}, {"1,5", "1.5", "01:30"},
                          {"1.25", "1.25", "01:15"}, {"0:20", "0.33", "00:20"}, {"1075", nullptr, nullptr},
                          {"abc", nullptr, nullptr}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.texto);
        if (!c.horas) {
            EXPECT_THROW(TEdicaoOS::HorasDigitadas(QString::fromLatin1(c.texto)), EEdicaoOS);
            continue;
        }
        const auto h = TEdicaoOS::HorasDigitadas(QString::fromLatin1(c.texto));
        ASSERT_TRUE(h);
        EXPECT_EQ(*h, C(c.horas));
        EXPECT_EQ(TEdicaoOS::FormatarHoras(*h), QString::fromLatin1(c.mostrado));
    }
    // Blank text gives an empty optional, which differs both from zero hours and from the
    // exception for bad text.
    EXPECT_FALSE(TEdicaoOS::HorasDigitadas(QStringLiteral("  ")));

    auto e = Editor(NovaOS());
    // The hours are left unset, so GravarApontamento has to work them out from the interval: 08:00
    // to 10:30 gives 2.5.
    TApontamentoOS a;
    a.pessoa = 9;
    a.dataInicio = a.dataFim = QDate(2026, 3, 10);
    a.horaInicio = QTime(8, 0);
    a.horaFim = QTime(10, 30);
    e->GravarApontamento(a);
    const auto lidos = e->Apontamentos();
    ASSERT_EQ(lidos.size(), 1);
    EXPECT_EQ(lidos.first().horas.value_or(Currency()), C("2.5"));
    EXPECT_EQ(TEdicaoOS::FormatarHoras(*lidos.first().horas), QStringLiteral("02:30"));
    // An entry without a person must be refused even though nothing else in it is filled in
    // either.
    TApontamentoOS sem;
    try {
        e->GravarApontamento(sem);
        ADD_FAILURE();
    } catch (const EEdicaoOS& x) {
        EXPECT_EQ(x.Message(), QStringLiteral("Informe o codigo do tecnico (cadastro de Pessoas com a flag Tecnico)!"));
    }
}

// A service line moves to 'A' when started, to 'F' when finished, and back to 'A' when started
// again. Each start opens a time entry in OS_TECNICO, and finishing closes it with the elapsed
// hours.
TEST_F(EdicaoOS, ServicoIniciadoFinalizadoEReiniciadoComSuasHoras)
{
    auto e = Editor(NovaOS());
    const int semTecnico = Linha(*e, tipoitemos::Servico, "LIMPEZA", "1", "50");
    EXPECT_FALSE(e->IniciarServico(semTecnico));
    EXPECT_EQ(dialogos->registros.last().titulo, QString::fromUtf8("Iniciar serviço"));

    const int item = Linha(*e, tipoitemos::Servico, "REVISAO", "1", "100", 9);
    EXPECT_TRUE(TEdicaoOS::PodeIniciar(*e->Item(item)));
    EXPECT_TRUE(e->IniciarServico(item));
    auto i = e->Item(item);
    EXPECT_EQ(i->situacao, QStringLiteral("A"));
    EXPECT_EQ(i->dataInicio, QDate(2026, 3, 10));
    EXPECT_TRUE(TEdicaoOS::PodeFinalizar(*i));
    // The entry with no end date is the running one; finishing has to find it to calculate the
    // hours.
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM OS_TECNICO WHERE FK_PESSOA = 9 AND DATA_FIM IS NULL"), 1);

    // The clock is advanced in milliseconds. 90 minutes become the 1.5 hours checked below without
    // any real waiting.
    Relogio().Avancar(90 * 60 * 1000);
    EXPECT_TRUE(e->FinalizarServico(item));
    i = e->Item(item);
    EXPECT_EQ(i->situacao, QStringLiteral("F"));
    EXPECT_EQ(Dinheiro("SELECT HORAS FROM OS_TECNICO WHERE FK_PESSOA = 9"), C("1.5"));

    // Moving to the next day makes the start dates differ, so the check on dataInicio can tell a
    // kept first start from an overwritten one.
    Relogio().Avancar(24 * 3600 * 1000);
    EXPECT_TRUE(e->IniciarServico(item)); // restart keeps the first start
    i = e->Item(item);
    EXPECT_EQ(i->situacao, QStringLiteral("A"));
    EXPECT_EQ(i->dataInicio, QDate(2026, 3, 10));
    // The restart adds a second entry instead of reopening the first, so the 1.5 hours already
    // recorded are not lost.
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM OS_TECNICO WHERE FK_PESSOA = 9"), 2);
    // Start, finish and restart make three events. The refused start of the line without a
    // technician must not have logged one.
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM OS_EVENTO WHERE TIPO = 'SERVICO' AND FK_OS = ?", {e->Codigo()}), 3);
    EXPECT_EQ(Texto("SELECT FIRST 1 DESCRICAO FROM OS_EVENTO WHERE TIPO = 'SERVICO' ORDER BY CODIGO DESC"),
              QString::fromUtf8("Serviço reiniciado: item %1").arg(item));

    // answered No: nothing changes
    dialogos->respostas = {0};
    // Finishing asks for confirmation, and the queued 0 answers No. The method then returns false
    // and the line stays started.
    EXPECT_FALSE(e->FinalizarServico(item));
    EXPECT_EQ(e->Item(item)->situacao, QStringLiteral("A"));
}

// The preview shown in the editor and the payable posted for the order must agree to the cent. The
// order's service discount is spread over the lines: services of 150 less 15 leave 135, so ZE's
// 100 counts as 90 and yields 9.00.
TEST_F(EdicaoOS, PreviaDaComissaoIgualALancadaNaConclusao)
{
    auto e = Editor(NovaOS());
    EXPECT_EQ(e->TextoPreviaComissao(), QString::fromUtf8("Comissão prevista: (nenhum serviço com técnico atribuído)"));
    Linha(*e, tipoitemos::Servico, "REVISAO", "1", "100", 9);
    Linha(*e, tipoitemos::Servico, "LAVAGEM", "1", "50", 10);
    e->DefinirDescontoValor(tipoitemos::Servico, C("15"));
    e->Gravar();
    EXPECT_EQ(e->TextoPreviaComissao(),
              QString::fromUtf8("Comissão prevista na conclusão: R$ 9,00   |   ZE: R$ 9,00   RUI: R$ 0,00"));
    // The situation is set by SQL and the posting is called directly, which compares the amounts
    // without going through the finishing steps of the editor.
    dados->Executa("UPDATE OS_MASTER SET SITUACAO = 'F' WHERE CODIGO = ?", {e->Codigo()});
    dados->Commit();
    QString msg;
    ASSERT_TRUE(TOSController::LancarComissaoOS(*dados, e->Codigo(), msg)) << msg.toStdString();
    EXPECT_EQ(Dinheiro("SELECT SUM(VALOR) FROM CPAGAR WHERE FK_OS = ?", {e->Codigo()}), C("9"));

    // ties go to the even cent in both
    struct Caso
    {
        const char* base, *perc, *sub, *tot, *esperado;
    };
    // The columns are base, percentage, service subtotal and service total. 10.25 at 50 % is 5.125
    // and goes to 5.12, while 10.35 gives 5.175 and goes to 5.18. With a subtotal of 0 the base is
    // used unreduced, which also avoids a division by zero. The third case repeats the proportion
    // above: 100 x 135/150 x 10 % = 9.
    const Caso casos[] = {{"10.25", "50", "0", "0", "5.12"}, {"10.35", "50", "0", "0", "5.18"},
                          {"100", "10", "150", "135", "9"},  {"33.33", "3", "0", "0", "1"}};
    for (const Caso& c : casos)
        EXPECT_EQ(TOSController::ComissaoPrevista(C(c.base), C(c.perc), C(c.sub), C(c.tot)), C(c.esperado)) << c.base;
}

// Saving compares columns, not whole orders: different columns changed by two editors are merged,
// and a column changed by both makes the later save throw EConflitoOS. Each pair of editors is
// therefore opened before either one saves, so that both start from the same values.
TEST_F(EdicaoOS, DoisEditoresNaMesmaOrdem)
{
    const int os = NovaOS();
    // A separate connection with another user gives the second editor its own transactions, as a
    // second terminal would have. Company and user are set before AbreEmpresa.
    auto outro = OutraConexao();
    outro->idEmpresa = 1;
    outro->idUsuario = 8;
    outro->AbreEmpresa();
    auto primeiro = Editor(os);
    auto segundo = Editor(os, outro.get());

    primeiro->DefineCampo("LAUDO", QStringLiteral("TROCA DA PLACA"));
    primeiro->DefineCampo("MARCA", QStringLiteral("DELL"));
    primeiro->Gravar();

    // the second changes another column: saved, the first's columns kept
    segundo->DefineCampo("MODELO", QStringLiteral("INSPIRON"));
    // This editor loaded the order before LAUDO was saved. Writing back every column it holds
    // would erase the other's text, so just the changed one may be written.
    segundo->Gravar();
    EXPECT_EQ(Texto("SELECT LAUDO FROM OS_MASTER WHERE CODIGO = ?", {os}), QStringLiteral("TROCA DA PLACA"));
    EXPECT_EQ(Texto("SELECT MODELO FROM OS_MASTER WHERE CODIGO = ?", {os}), QStringLiteral("INSPIRON"));

    // the same column changed by both: the later save is refused naming it
    auto terceiro = Editor(os, outro.get());
    // Reopened to start from the stored values, after terceiro has loaded the same ones. From here
    // both editors know the same LAUDO, and the first save makes the second one stale.
    primeiro = Editor(os);
    primeiro->DefineCampo("LAUDO", QStringLiteral("PLACA NOVA INSTALADA"));
    primeiro->Gravar();
    terceiro->DefineCampo("LAUDO", QStringLiteral("SEM CONSERTO"));
    try {
        terceiro->Gravar();
        ADD_FAILURE() << "gravou por cima";
    } catch (const EConflitoOS& x) {
        // The message names the column, then the stored value, then the one typed here, so the
        // user can decide between them.
        EXPECT_TRUE(x.Message().contains(QStringLiteral("LAUDO: PLACA NOVA INSTALADA (outro terminal) x SEM CONSERTO (aqui)")))
            << x.Message().toStdString();
    }
    EXPECT_EQ(Texto("SELECT LAUDO FROM OS_MASTER WHERE CODIGO = ?", {os}), QStringLiteral("PLACA NOVA INSTALADA"));
    EXPECT_TRUE(terceiro->Alterada()); // the refused edit is still on screen

    // a line posted by one editor shows in the other's totals when it saves
    auto quarto = Editor(os, outro.get());
    Linha(*primeiro, tipoitemos::Peca, "PLACA", "1", "200");
    quarto->DefineCampo("KM", QStringLiteral("1000"));
    // This editor loaded the order when its total was 0 and changed just KM. Saving must
    // recalculate from the stored lines, otherwise the total would not include the other editor's
    // 200.
    quarto->Gravar();
    EXPECT_EQ(Dinheiro("SELECT TOTAL_GERAL FROM OS_MASTER WHERE CODIGO = ?", {os}), C("200"));
}

// A failure during posting must undo the line and the header together, yet leave the unsaved edits
// in memory so the user can try again. The pending PROBLEMA shows both sides: it is absent from
// the table and still present in the editor.
TEST_F(EdicaoOS, FalhaNaGravacaoDeixaTudoComoEstava)
{
    auto e = Editor(NovaOS());
    const int item = Linha(*e, tipoitemos::Peca, "FILTRO", "1", "10");
    e->DefineCampo("PROBLEMA", QStringLiteral("RUIDO"));
    // Both points are hit while a line is being posted, one named for the item and one for the
    // header. Each must leave the same stored state.
    for (const char* ponto : {"os.edicao.item", "os.edicao.cabecalho"}) {
        SCOPED_TRACE(ponto);
        // The injected failure lasts for this scope, so the checks in the next iteration and the
        // final Gravar are not affected by it.
        TServico<TPontosDeFalha>::Troca falha(std::make_unique<testsupport::FalhaEm>(ponto));
        TItemOS i = e->NovoItem(tipoitemos::Peca);
        i.discriminacao = QStringLiteral("OLEO");
        i.preco = C("40");
        EXPECT_THROW(e->GravarItem(i), EFiscException);
        // The caller's item must still look new. If it kept the code of a row that was rolled
        // back, the next attempt would treat it as an existing line.
        EXPECT_EQ(i.codigo, 0);
        EXPECT_EQ(Conta("SELECT COUNT(*) FROM OS_DETALHE WHERE FK_OS_MASTER = ?", {e->Codigo()}), 1);
        // The total stays at the first line's 10. A value of 50 would mean that the header had
        // been saved with the line that was rolled back.
        EXPECT_EQ(Dinheiro("SELECT TOTAL_GERAL FROM OS_MASTER WHERE CODIGO = ?", {e->Codigo()}), C("10"));
        EXPECT_EQ(Texto("SELECT PROBLEMA FROM OS_MASTER WHERE CODIGO = ?", {e->Codigo()}), QString());
        EXPECT_TRUE(e->Alterada()); // still pending on screen
        EXPECT_EQ(e->OS().Texto("PROBLEMA"), QStringLiteral("RUIDO"));
    }
    {
        TServico<TPontosDeFalha>::Troca falha(std::make_unique<testsupport::FalhaEm>("os.edicao.gravar"));
        EXPECT_THROW(e->Gravar(), EFiscException);
        EXPECT_EQ(Texto("SELECT PROBLEMA FROM OS_MASTER WHERE CODIGO = ?", {e->Codigo()}), QString());
    }
    // With no failure injected, the same editor can save the edit that was refused before, so an
    // earlier exception does not leave it unusable.
    e->Gravar();
    EXPECT_EQ(Texto("SELECT PROBLEMA FROM OS_MASTER WHERE CODIGO = ?", {e->Codigo()}), QStringLiteral("RUIDO"));
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM OS_DETALHE WHERE CODIGO = ?", {item}), 1);
}

// Extra fields are defined by the order type and their values are stored per order. The checklist
// is copied from the type's templates on request. Both are checked for how they load, normalise
// and validate what was typed.
TEST_F(EdicaoOS, CamposExtrasEChecklist)
{
    for (const char* t : {"OS_TIPO_CAMPO", "OS_CHECKLIST_TEMPLATE_ITEM", "OS_CHECKLIST_TEMPLATE"})
        dados->Executa(QStringLiteral("DELETE FROM %1").arg(QString::fromLatin1(t)));
    // The list value has a blank entry and a trailing separator, and neither may become an option
    // of its own.
    dados->Executa("INSERT INTO OS_TIPO_CAMPO (CODIGO, FK_OS_TIPO, NOME, ROTULO, TIPO_DADO, OBRIGATORIO, ORDEM, LISTA_VALORES, ATIVO) "
                   "VALUES (1, 1, 'VOLT', 'Voltagem', 'L', 'S', 1, '110;220; ;', 'S')");
    // With no ROTULO the field's NOME is shown instead. ATIVO is left out here and the field still
    // loads, unlike the next one, which is switched off with 'N'.
    dados->Executa("INSERT INTO OS_TIPO_CAMPO (CODIGO, FK_OS_TIPO, NOME, TIPO_DADO, ORDEM) VALUES (2, 1, 'SENHA', 'C', 2)");
    dados->Executa("INSERT INTO OS_TIPO_CAMPO (CODIGO, FK_OS_TIPO, NOME, TIPO_DADO, ORDEM, ATIVO) VALUES (3, 1, 'VELHO', 'C', 3, 'N')");
    dados->Executa("INSERT INTO OS_CHECKLIST_TEMPLATE (CODIGO, FK_OS_TIPO, DESCRICAO) VALUES (1, 1, 'ENTRADA')");
    dados->Executa("INSERT INTO OS_CHECKLIST_TEMPLATE_ITEM (CODIGO, FK_TEMPLATE, DESCRICAO, ORDEM) VALUES (1, 1, 'LIGA?', 1)");
    dados->Commit();
    const int os = NovaOS();
    // 380 is not among the type's options. It stands for an order filled in before the list
    // changed, whose value must still be shown.
    dados->Executa("INSERT INTO OS_CAMPO_VALOR (CODIGO, FK_OS, FK_TIPO_OS_CAMPO, VALOR) VALUES (1, ?, 1, '380')", {os});
    dados->Commit();
    auto e = Editor(os);
    const auto& campos = e->CarregarCamposEAV();
    ASSERT_EQ(campos.size(), 2);
    EXPECT_EQ(campos[0].Rotulo, QStringLiteral("Voltagem *"));
    // The list starts with an empty choice, followed by the configured options, and ends with the
    // stored value that is missing from them.
    EXPECT_EQ(campos[0].Lista, (QStringList{QString(), QStringLiteral("110"), QStringLiteral("220"), QStringLiteral("380")}));
    EXPECT_EQ(campos[0].Valor, QStringLiteral("380"));
    EXPECT_EQ(campos[1].Rotulo, QStringLiteral("SENHA"));
    e->DefinirValorEAV(1, QString());
    // Validation returns a message instead of throwing, and an empty string when nothing is
    // missing. The message uses the label without the asterisk that marks a required field.
    EXPECT_EQ(e->ValidarCamposEAV(), QStringLiteral("Preencha o campo \"Voltagem\" (aba Campos Extras) antes de finalizar!"));
    EXPECT_TRUE(e->Alterada());
    e->DefinirValorEAV(1, QStringLiteral("220"));
    // The spaces are trimmed before the value is stored, as the query below shows.
    e->DefinirValorEAV(2, QStringLiteral(" 1234 "));
    e->Gravar();
    EXPECT_FALSE(e->Alterada());
    EXPECT_EQ(e->ValidarCamposEAV(), QString());
    EXPECT_EQ(Texto("SELECT VALOR FROM OS_CAMPO_VALOR WHERE FK_OS = ? AND FK_TIPO_OS_CAMPO = 2", {os}), QStringLiteral("1234"));

    EXPECT_EQ(e->CarregarChecklist(), QStringLiteral("1 item(ns) de checklist carregado(s)!"));
    // Loading a second time finds the item already on the order and must not duplicate it, so a
    // different message comes back.
    EXPECT_EQ(e->CarregarChecklist().left(15), QStringLiteral("Nenhum item nov"));
    const int resp = e->Checklist().first().codigo;
    // The answer is trimmed and put in capitals before it is checked, so "sim " is stored as
    // "SIM". Short forms such as "S" are not expanded but refused, and a refusal leaves the
    // previous answer in place.
    e->GravarRespostaChecklist(resp, QStringLiteral("sim "), QStringLiteral("ok"));
    EXPECT_EQ(e->Checklist().first().resposta, QStringLiteral("SIM"));
    for (const char* r : {"talvez", "S", "yes"}) {
        SCOPED_TRACE(r);
        EXPECT_THROW(e->GravarRespostaChecklist(resp, QString::fromLatin1(r), {}), EEdicaoOS);
    }
    EXPECT_EQ(e->Checklist().first().resposta, QStringLiteral("SIM"));
}

} // namespace
