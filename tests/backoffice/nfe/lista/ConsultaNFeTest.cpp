/*
 * Drives the screen logic behind the list of issued NF-e without a window: filtering, sorting, and
 * the commands that open, create, duplicate, export or send a note. Tests insert rows with nota,
 * set lista->Filtro, run buscar to start the search and wait for it, then place the cursor with
 * posicionar before calling a command. Messages to the user are collected in dialogos->registros,
 * which a test clears before the call it wants to judge. A tab index in the filter is the status
 * minus one, so tab 0 shows status "1". The last test needs no database and checks the composed
 * query alone.
 */
#include "backoffice/demonstracao/LojaDemonstracao.h"
#include "backoffice/nfe/ConsultaNFe.h"
#include "common/base/Ambiente.h"
#include "common/dados/ChaveTabela.h"
#include "common/dados/DMEstoque.h"
#include "common/dados/Dados.h"
#include "shell/Demonstracao.h"
#include "tests/support/db/BancoTeste.h"

#include <QDir>
#include <QFile>
#include <QSqlQuery>

namespace {

QString u(const char* s)
{
    return QString::fromUtf8(s);
}

// Turns a literal with a decimal point, such as "12.50", into an exact Currency, so the totals are
// compared without floating point. The text must be a valid number, because the result is taken
// without a check.
Currency c(const char* v)
{
    return Currency::parse(QString::fromLatin1(v)).value();
}

// The list of issued NF-e on the demonstration shop (company 1), with rows written directly.
class ListaNFe : public testsupport::BancoTeste
{
protected:
    std::optional<TServico<TAmbiente>::Troca> ambiente;
    std::unique_ptr<TDMEstoque> estoque;
    std::unique_ptr<TConsultaNFe> lista;
    // Read once per test and used for both the rows and the filter's end, so the new notes always
    // fall inside the period, even if midnight passes during the run.
    QDate hoje = QDate::currentDate();

    void SetUp() override
    {
        BancoTeste::SetUp();
        Dados = dados.get();
        PreencherDemonstracao(*dados, QStringLiteral("senha1"));
        TOpcoesLojaDemonstracao o;
        o.pasta = pasta.path();
        o.senhaCaixa = QStringLiteral("caixa1");
        CompletarLojaDemonstracao(*dados, o);
        ambiente.emplace(std::make_unique<TAmbienteFixo>(QDateTime::currentDateTime()));
        dados->idEmpresa = 1;
        dados->idUsuario = 1;
        dados->AbreEmpresa();
        estoque = std::make_unique<TDMEstoque>(dados.get());
        DMEstoque = estoque.get();
        // The demonstration's own NF-e stay out of the counts.
        dados->Executa("UPDATE NFE_MASTER SET SITUACAO = 'X'");
        dados->Commit();
        lista = std::make_unique<TConsultaNFe>(*dados, *estoque);
        // All four rights are granted here; tests that need a user without rights pass a fresh
        // TDireitosTela instead.
        TDireitosTela todos;
        todos.visualizar = todos.incluir = todos.alterar = todos.excluir = true;
        lista->DefinirDireitos(todos);
        lista->Filtro.inicio = hoje.addDays(-40);
        lista->Filtro.fim = hoje;
    }
    void TearDown() override
    {
        // The list was built from dados and estoque, so it is destroyed before them, and each
        // global pointer is cleared as its object goes.
        lista.reset();
        DMEstoque = nullptr;
        estoque.reset();
        Dados = nullptr;
        BancoTeste::TearDown();
    }

    // Inserts one note of company 1, series 1, model 55, customer 2, dated today, and returns its
    // new code. Entries in extra are column names with values for fields only some tests need.
    int nota(const char* situacao, const char* total, int numero, const QVariantMap& extra = {})
    {
        const int codigo = ChaveNova(*dados, QStringLiteral("NFE_MASTER"));
        dados->Executa("INSERT INTO NFE_MASTER (CODIGO, FKEMPRESA, SITUACAO, NUMERO, SERIE, MODELO, DATA_EMISSAO, "
                       "DATA_SAIDA, TOTAL, ID_CLIENTE) VALUES (?, 1, ?, ?, '1', '55', ?, ?, ?, 2)",
                       {codigo, QString::fromLatin1(situacao), numero, hoje, hoje, c(total).toString(4)});
        // The column name becomes part of the SQL text, so the keys must be literals from the
        // tests; the value is bound.
        for (auto it = extra.begin(); it != extra.end(); ++it)
            dados->Executa(QStringLiteral("UPDATE NFE_MASTER SET ") + it.key() + QStringLiteral(" = ? WHERE CODIGO = ?"),
                           {it.value(), codigo});
        // Committed before any search, so the result does not depend on which connection the list
        // reads through.
        dados->Commit();
        return codigo;
    }
    // localiza only starts the search, so the rows may be read only after AguardarLista has
    // returned. The helper returns void because the ASSERT macros need that, and it fails with the
    // list's own error text if the query went wrong.
    void buscar()
    {
        lista->localiza();
        ASSERT_TRUE(lista->AguardarLista(10000));
        ASSERT_TRUE(lista->ErroDaLista().isEmpty()) << lista->ErroDaLista().toStdString();
    }
    QList<int> numeros() const
    {
        QList<int> n;
        for (const TLinhaNFe& l : lista->Linhas()) n << l.Numero;
        return n;
    }
    // Finds the row by its code, since the position depends on filter and order. The cursor
    // belongs to the rows now loaded, so call this again after every buscar. False means the note
    // is not in the current tab or period.
    bool posicionar(int codigo)
    {
        for (int i = 0; i < lista->Linhas().size(); ++i)
            if (lista->Linhas()[i].Codigo == codigo) {
                lista->Posicionar(i);
                return true;
            }
        return false;
    }
};

TEST_F(ListaNFe, TotalDigitadoComVirgulaEhOMinimo)
{
    nota("1", "12.49", 901);
    nota("1", "12.50", 902);
    nota("1", "20.00", 903);
    nota("2", "99.00", 904); // another tab
    lista->Filtro.idx = uFiltroNFe::kColunaTotal;
    // Typed with a comma and one decimal, "12,5" means at least 12.50: 12.49 falls out, 12.50
    // itself stays. Note 904 would pass on value but has status "2", so tab 0 leaves it out.
    lista->Filtro.texto = QStringLiteral("12,5");
    buscar();
    EXPECT_EQ(numeros(), (QList<int>{902, 903}));
    // The footer total covers just the listed rows: 12.50 + 20.00 = 32.50.
    EXPECT_EQ(lista->TotalLista(), c("32.50"));
    // Not a number: nothing, and never SQL.
    lista->Filtro.texto = QStringLiteral("1' OR '1'='1");
    buscar();
    EXPECT_TRUE(lista->Linhas().isEmpty());
}

TEST_F(ListaNFe, TituloOrdenaAscDescAsc)
{
    // The totals run in a different order from the numbers, so sorting by the wrong column cannot
    // give the expected result by chance.
    nota("1", "30.00", 911);
    nota("1", "10.00", 912);
    nota("1", "20.00", 913);
    // At start "Número" is the column: its first click orders descending.
    lista->Ordenar(0);
    buscar();
    EXPECT_EQ(numeros(), (QList<int>{913, 912, 911}));
    // Moving to another column starts ascending again, although the number column was descending:
    // 10.00, 20.00, 30.00 gives 912, 913, 911. Further clicks on the same column flip the
    // direction each time.
    lista->Ordenar(uFiltroNFe::kColunaTotal);
    EXPECT_EQ(lista->Filtro.ordem, QStringLiteral(" ASC"));
    buscar();
    EXPECT_EQ(numeros(), (QList<int>{912, 913, 911}));
    lista->Ordenar(uFiltroNFe::kColunaTotal);
    EXPECT_EQ(lista->Filtro.ordem, QStringLiteral(" DESC"));
    buscar();
    EXPECT_EQ(numeros(), (QList<int>{911, 913, 912}));
    lista->Ordenar(uFiltroNFe::kColunaTotal);
    EXPECT_EQ(lista->Filtro.ordem, QStringLiteral(" ASC"));
}

TEST_F(ListaNFe, SoAUltimaDeVariasBuscasChegaALista)
{
    for (int i = 0; i < 5; ++i) nota("1", "10.00", 920 + i);
    lista->Filtro.idx = 0;
    // Twenty searches start without waiting for the previous one, with alternating texts, so
    // results may still be on their way when the last search begins.
    for (int i = 0; i < 20; ++i) {
        lista->Filtro.texto = i % 2 ? QStringLiteral("92") : QStringLiteral("9999");
        lista->localiza();
    }
    lista->Filtro.texto = QStringLiteral("924");
    lista->localiza();
    ASSERT_TRUE(lista->AguardarLista(20000));
    // Only the final text "924" may fill the list. A late answer from an earlier search would show
    // other rows or none at all.
    EXPECT_EQ(numeros(), (QList<int>{924}));
}

TEST_F(ListaNFe, AlterarSoAbertaDuplicidadeEContingencia)
{
    // One row per status: whether Alterar opens the note, and which of the two modes it opens in.
    struct Caso
    {
        const char* situacao;
        bool abre;
        bool gravar, transmitir;
    };
    // Statuses 1 and 4 open for saving, while 7 opens for transmission only, so a contingency note
    // can be sent but not rewritten. The other four are refused.
    for (const Caso& k : {Caso{"1", true, true, false}, Caso{"4", true, true, false}, Caso{"7", true, false, true},
                          Caso{"2", false, false, false}, Caso{"3", false, false, false}, Caso{"5", false, false, false},
                          Caso{"6", false, false, false}}) {
        const int codigo = nota(k.situacao, "10.00", 930 + QString::fromLatin1(k.situacao).toInt());
        // The tab follows the status: a note with status "7" gets number 937 and is looked for in
        // tab 6.
        lista->Filtro.aba = QString::fromLatin1(k.situacao).toInt() - 1;
        buscar();
        ASSERT_TRUE(posicionar(codigo)) << k.situacao;
        // Cleared after the search, so the message counted below can only come from Alterar.
        dialogos->registros.clear();
        const std::optional<TAberturaNFe> a = lista->Alterar();
        EXPECT_EQ(a.has_value(), k.abre) << k.situacao;
        if (a) {
            EXPECT_EQ(a->codigo, codigo);
            EXPECT_EQ(a->gravar, k.gravar) << k.situacao;
            EXPECT_EQ(a->transmitir, k.transmitir) << k.situacao;
            EXPECT_TRUE(dialogos->registros.isEmpty());
        } else {
            // A refusal gives no opening and exactly one message, whichever of the closed statuses
            // the note has.
            ASSERT_EQ(dialogos->registros.size(), 1) << k.situacao;
            EXPECT_EQ(dialogos->registros.first().texto, u("Não é possivel alterar NFe Transmitida!"));
        }
    }
    // Without the edit right nothing opens, whatever the status.
    TDireitosTela sem;
    lista->DefinirDireitos(sem);
    const int aberta = nota("1", "10.00", 939);
    lista->Filtro.aba = 0;
    buscar();
    ASSERT_TRUE(posicionar(aberta));
    EXPECT_FALSE(lista->Alterar().has_value());
}

TEST_F(ListaNFe, NovoGravaUmaAbertaPelaSequencia)
{
    const int maior = dados->Valor("SELECT MAX(CODIGO) FROM NFE_MASTER").toInt();
    const int codigo = lista->Novo();
    ASSERT_GT(codigo, 0);
    // Another connection sees it: committed.
    const int seguinte = ChaveNova(*dados, QStringLiteral("NFE_MASTER"));
    // The next key drawn lies above the new code, so Novo took its code from the same sequence and
    // a later insert cannot collide with it.
    EXPECT_GT(seguinte, codigo);
    EXPECT_GT(codigo, maior);
    EXPECT_EQ(dados->Valor("SELECT SITUACAO FROM NFE_MASTER WHERE CODIGO = ?", {codigo}).toString(), "1");
    EXPECT_EQ(dados->Valor("SELECT FKEMPRESA FROM NFE_MASTER WHERE CODIGO = ?", {codigo}).toInt(), 1);
    TDireitosTela sem;
    lista->DefinirDireitos(sem);
    const int antes = dados->Valor("SELECT COUNT(*) FROM NFE_MASTER").toInt();
    // Without the right to add, Novo answers 0, which is no valid code, and the row count shows
    // that nothing was inserted on the way.
    EXPECT_EQ(lista->Novo(), 0);
    EXPECT_EQ(dados->Valor("SELECT COUNT(*) FROM NFE_MASTER").toInt(), antes);
}

TEST_F(ListaNFe, DuplicarUmaCanceladaDaUmaAbertaLimpa)
{
    // The source is cancelled and carries a value in every field tied to its own life: key,
    // protocol, XML, sale, quote, authorisation, stock flag and referenced key. None of these may
    // pass to the copy, while the free text for the taxpayer must.
    const int origem = nota("3", "55.00", 940,
                            {{"CHAVE", QString(44, QLatin1Char('3'))},
                             {"PROTOCOLO", "135260000000001"},
                             {"XML", "<nfeProc/>"},
                             {"FKVENDA", 77},
                             {"FKORCAMENTO", 88},
                             {"NUMERO_AUTORIZACAO", "NSU123"},
                             {"GERA_ES", "S"},
                             {"CHAVE_NFE_REFERENCIADA", QString(44, QLatin1Char('1'))},
                             {"OBSCONTRIBUINTE", "OBSERVACAO DA NOTA"}});
    // Two items of 27.50 make up the note's 55.00, each marked as having moved stock, so the copy
    // can be checked for count, sum and a cleared flag.
    for (int item = 1; item <= 2; ++item)
        dados->Executa("INSERT INTO NFE_DETALHE (CODIGO, FKNFE, ITEM, ID_PRODUTO, QTD, PRECO, TOTAL, GERA_ES) "
                       "VALUES (?, ?, ?, 1, 1, 27.5, 27.5, 'S')",
                       {ChaveNova(*dados, QStringLiteral("NFE_DETALHE")), origem, item});
    dados->Commit();
    dialogos->registros.clear();
    // Cancelled notes have status "3" and therefore sit in tab 2.
    lista->Filtro.aba = 2;
    buscar();
    ASSERT_TRUE(posicionar(origem));
    const int copia = lista->Duplicar();
    ASSERT_GT(copia, origem);
    QSqlQuery q = dados->Executa("SELECT SITUACAO, CHAVE, PROTOCOLO, XML, FKVENDA, FKORCAMENTO, NUMERO_AUTORIZACAO, "
                                 "GERA_ES, CHAVE_NFE_REFERENCIADA, OBSCONTRIBUINTE, TOTAL, SERIE, ID_CLIENTE, "
                                 "DATA_EMISSAO, NUMERO FROM NFE_MASTER WHERE CODIGO = ?",
                                 {copia});
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), "1");
    // Positions 1 to 8 are the columns from CHAVE to CHAVE_NFE_REFERENCIADA. NULL and an empty
    // text both count as cleared.
    for (int i : {1, 2, 3, 4, 5, 6, 7, 8}) EXPECT_TRUE(q.value(i).isNull() || q.value(i).toString().isEmpty()) << i;
    EXPECT_EQ(q.value(9).toString(), "OBSERVACAO DA NOTA");
    EXPECT_EQ(Currency::fromVariant(q.value(10)), c("55.00"));
    EXPECT_EQ(q.value(11).toString().trimmed(), "1");
    EXPECT_EQ(q.value(12).toInt(), 2);
    EXPECT_EQ(q.value(13).toDate(), hoje);
    // The copy must not reuse number 940, which already belongs to the cancelled note.
    EXPECT_NE(q.value(14).toInt(), 940);
    QSqlQuery i = dados->Executa("SELECT COUNT(*), SUM(TOTAL), MAX(GERA_ES), MIN(CODIGO) FROM NFE_DETALHE WHERE FKNFE = ?",
                                 {copia});
    ASSERT_TRUE(i.next());
    EXPECT_EQ(i.value(0).toInt(), 2);
    EXPECT_EQ(Currency::fromVariant(i.value(1)), c("55.00"));
    // MAX skips NULLs, so a NULL here means that neither copied item kept the "S". Otherwise the
    // copy would claim a stock movement that it never made.
    EXPECT_TRUE(i.value(2).isNull());
    // The source keeps its items.
    EXPECT_EQ(dados->Valor("SELECT COUNT(*) FROM NFE_DETALHE WHERE FKNFE = ?", {origem}).toInt(), 2);

    // An empty list: the message, nothing made.
    lista->Filtro.aba = 5;
    buscar();
    dialogos->registros.clear();
    EXPECT_EQ(lista->Duplicar(), 0);
    ASSERT_EQ(dialogos->registros.size(), 1);
    EXPECT_EQ(dialogos->registros.first().texto, u("Nenhuma nota fiscal selecionada para duplicar."));
}

TEST_F(ListaNFe, SalvarXmlDeUmaAbertaAvisaENomeVemDaChave)
{
    const int aberta = nota("1", "10.00", 950);
    buscar();
    ASSERT_TRUE(posicionar(aberta));
    dialogos->registros.clear();
    // An open note has no XML yet. The caller gets no text to save and the user gets one message
    // saying why.
    EXPECT_FALSE(lista->XmlParaSalvar().has_value());
    ASSERT_EQ(dialogos->registros.size(), 1);
    EXPECT_EQ(dialogos->registros.first().texto,
              u("Esta nota não possui XML gravado (em digitação ou ainda não transmitida)."));

    struct Caso
    {
        const char* chave;
        const char* serie;
        const char* nome;
    };
    const QString chave44(44, QLatin1Char('5'));
    // A full key names the file by itself. With a short or malformed key the name falls back to
    // number and series: " 2 " is trimmed to 2, and "../1" is reduced to 1, so path characters
    // from the database never reach the file name.
    for (const Caso& k : {Caso{"35260000000000000000550010000009501000009501", "1",
                               "35260000000000000000550010000009501000009501-nfe.xml"},
                          Caso{"3526", " 2 ", "NFe-950-serie-2.xml"},
                          Caso{"../../etc/passwd", "../1", "NFe-950-serie-1.xml"}}) {
        TLinhaNFe l;
        l.Numero = 950;
        l.Chave = QString::fromLatin1(k.chave);
        l.Serie = QString::fromLatin1(k.serie);
        EXPECT_EQ(TConsultaNFe::NomeArquivoXml(l), QString::fromLatin1(k.nome));
    }

    // The chosen path has no extension, so SalvarXml adds ".xml" and returns the path it really
    // wrote; the content must match byte for byte.
    const QString sem = QDir(pasta.path()).filePath(QStringLiteral("nota"));
    const QString salvo = lista->SalvarXml(QStringLiteral("<nfeProc versao=\"4.00\"/>"), sem);
    EXPECT_EQ(salvo, sem + QStringLiteral(".xml"));
    QFile f(salvo);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("<nfeProc versao=\"4.00\"/>"));
}

TEST_F(ListaNFe, ComandosRecusamOStatusErrado)
{
    const int aberta = nota("1", "10.00", 960);
    buscar();
    ASSERT_TRUE(posicionar(aberta));
    dialogos->registros.clear();
    // A key on a disabled button: nothing happens to an open NF-e.
    EXPECT_FALSE(lista->PodeImprimir());
    EXPECT_FALSE(lista->Imprimir(false));
    EXPECT_FALSE(lista->Email().has_value());
    EXPECT_FALSE(lista->WhatsApp());
    EXPECT_TRUE(dialogos->registros.isEmpty());
}

TEST(FiltroNFe, TextosDaSituacaoEFiltroComValoresLigados)
{
    EXPECT_EQ(uFiltroNFe::TextoSituacao("1"), "ABERTA");
    EXPECT_EQ(uFiltroNFe::TextoSituacao("7"), u("CONTINGÊNCIA"));
    // An unknown status gives an empty text and not a guess.
    EXPECT_EQ(uFiltroNFe::TextoSituacao("9"), QString());
    uFiltroNFe::TFiltroNFe f;
    f.empresa = 1;
    // Start and end may be the same day, which gives a period of one day.
    f.inicio = f.fim = QDate(2026, 12, 1);
    f.idx = 4;
    f.texto = QStringLiteral("O'BRIEN");
    f.aba = 2;
    const uFiltroNFe::TConsultaSql s = uFiltroNFe::Compor(f);
    // The apostrophe would end an SQL string, so the typed text must travel as a bound value,
    // unchanged, and never appear in the statement. Tab 2 is likewise bound as status "3".
    EXPECT_FALSE(s.sql.contains("O'BRIEN"));
    EXPECT_TRUE(s.valores.contains(QStringLiteral("O'BRIEN")));
    EXPECT_TRUE(s.valores.contains(QStringLiteral("3")));
    // Column 4 sorts by the customer's name from the joined table, and ascending applies because
    // the filter's order was left at its default.
    EXPECT_TRUE(s.sql.endsWith("ORDER BY P.RAZAO ASC"));
}

} // namespace
