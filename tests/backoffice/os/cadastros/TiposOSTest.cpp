// Service-order types and their workflow: the code/text translations, the checks of each list,
// a new type with its seeded statuses and transitions, the deletions that are refused and the one
// that takes everything with it, the company's default, the cIndOp codes, and the window opened
// from its registry entry with and without the edit right.
#include "backoffice/os/OSController.h"
#include "backoffice/os/cadastros/CadastroTipoOS.h"
#include "backoffice/os/cadastros/TraducaoCodigo.h"
#include "backoffice/os/cadastros/telas/FrmCadTipoOS.h"
#include "backoffice/os/cadastros/telas/GradeLinhasOS.h"
#include "common/ui/RegistroTelas.h"
#include "tests/support/os/OSTeste.h"
#include "tests/support/ui/Teclas.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <gtest/gtest.h>

namespace {

// Each row types a text into one list and expects either the stored letter or a refusal. Case and
// outer spaces don't matter: " não " is read as "N". An empty text is accepted and gives an empty
// code, so a blank cell is not an error.
TEST(TraducaoCodigoOS, MostraEInterpretaNosDoisSentidos)
{
    const struct
    {
        // Holds the address of what the list's accessor returns by reference, so one table can mix
        // several lists.
        const TTraducaoCodigo* lista;
        const char* digitado;
        bool aceito;
        // Compared only when the row is accepted; in the refused rows the empty text is just
        // filler.
        const char* codigo;
    } casos[] = {
        {&TTraducaoCodigo::SimNao(), "sim", true, "S"},
        {&TTraducaoCodigo::SimNao(), "SIM", true, "S"},
        {&TTraducaoCodigo::SimNao(), " não ", true, "N"},
        {&TTraducaoCodigo::SimNao(), "n", true, "N"}, // a code typed as itself
        {&TTraducaoCodigo::SimNao(), "", true, ""},
        {&TTraducaoCodigo::SimNao(), "talvez", false, ""},
        {&TTraducaoCodigo::TipoDado(), "lista de opções", true, "L"},
        {&TTraducaoCodigo::TipoDado(), "X", false, ""},
        {&TTraducaoCodigo::Espelho(), "concluída", true, "F"},
        {&TTraducaoCodigo::EfeitoEstoque(), "Estorna (devolve)", true, "E"},
    };
    for (const auto& c : casos) {
        // Starting from "?" makes the empty row meaningful: the code must really be overwritten
        // with an empty text, since a variable left alone would still hold "?".
        QString codigo = QStringLiteral("?"), msg;
        // The typed texts carry accents and go through UTF-8; the codes are plain letters, for
        // which Latin-1 is enough.
        EXPECT_EQ(c.lista->Interpretar(QString::fromUtf8(c.digitado), codigo, msg), c.aceito) << c.digitado;
        if (c.aceito) EXPECT_EQ(codigo, QString::fromLatin1(c.codigo)) << c.digitado;
    }
    // From here on the refusal texts are checked. They offer the display texts and not the
    // letters, and TipoDado names its own field where SimNao speaks only of a value.
    QString codigo, msg;
    TTraducaoCodigo::TipoDado().Interpretar(QStringLiteral("memo"), codigo, msg);
    EXPECT_EQ(msg, QStringLiteral("Tipo do campo inválido. Opções: Texto, Número, Data, Lista de opções"));
    TTraducaoCodigo::SimNao().Interpretar(QStringLiteral("talvez"), codigo, msg);
    EXPECT_EQ(msg, QStringLiteral("Valor inválido. Opções: Sim, Não"));
    // Showing is as tolerant as reading: " s " is trimmed and matched without regard to case
    // before it becomes "Sim".
    EXPECT_EQ(TTraducaoCodigo::SimNao().Exibir(QStringLiteral(" s ")), QStringLiteral("Sim"));
    EXPECT_EQ(TTraducaoCodigo::Espelho().Exibir(QStringLiteral("Z")), QStringLiteral("Z")) << "an unknown letter as stored";
}

// Adds to the shop fixture a quick way to save a type, to find one of its statuses and to set the
// rights of user 7 on the window.
class TiposOS : public osteste::Loja
{
protected:
    void SetUp() override
    {
        Loja::SetUp();
        // A fatal failure inside the base SetUp only leaves that function, so it is tested here
        // before dados is used.
        if (HasFatalFailure()) return;
        // The registry factory in the last test gets a parent and a menu item but no connection,
        // while the windows built directly are handed *dados.
        Dados = dados.get();
    }
    void TearDown() override
    {
        // Cleared before the base tears down, so the pointer does not outlast the connection it
        // was taken from.
        Dados = nullptr;
        Loja::TearDown();
    }
    // A saved new type.
    int novoTipo(TCadastroTipoOS& c, const char* descricao)
    {
        TLinhaOS t = c.NovoTipo();
        t[QStringLiteral("DESCRICAO")] = QString::fromLatin1(descricao);
        QString msg;
        // A fatal assertion needs a void function and this one returns the code. A failed save is
        // therefore reported and the test goes on with whatever code the line holds.
        EXPECT_TRUE(c.SalvarTipo(t, true, msg)) << msg.toStdString();
        return t.value(QStringLiteral("CODIGO")).toInt();
    }
    // Finds a status of the type by its mirror letter. Conta serves here to read one number, the
    // status code, not to count. The query gives no order, so it relies on the type having one
    // status per letter, as the five seeded ones do.
    int statusDe(int tipo, const char* espelho)
    {
        return Conta("SELECT CODIGO FROM OS_STATUS WHERE FK_OS_TIPO = ? AND SITUACAO_ESPELHO = ?",
                     {tipo, QString::fromLatin1(espelho)});
    }
    // Gives user 7 the window with the change rights on or off: "S" allows editing, inserting and
    // deleting, "N" none of them. Viewing stays "S" in both cases, so the window can still be
    // opened. It can be called again within a test to switch the rights.
    void direitos(const char* editar)
    {
        // The screen row is added only when absent, with the next code after the highest; in an
        // empty table COALESCE makes that code 1.
        if (!dados->Valor("SELECT 1 FROM TELAS WHERE TELA = 'MnTiposOS'").isValid())
            dados->Executa("INSERT INTO TELAS (CODIGO, TELA, NOME, NIVEL, PAI, FLAG) VALUES ((SELECT COALESCE(MAX(CODIGO), 0) + 1 "
                           "FROM TELAS), 'MnTiposOS', 'Tipos de OS', 1, 0, 'S')");
        // Removes the user's rights on all screens, so a second call replaces the earlier row
        // instead of adding another beside it.
        dados->Executa("DELETE FROM PEMISSOES WHERE FKUSUARIO = 7");
        // INSERT with SELECT takes the screen's code from TELAS, which is why the screen row has
        // to exist by now.
        dados->Executa("INSERT INTO PEMISSOES (FKUSUARIO, FKTELA, VISUALIZAR, EDITAR, INCLUIR, EXCLUIR, VISIVEL) "
                       "SELECT 7, CODIGO, 'S', ?, ?, ?, 'S' FROM TELAS WHERE TELA = 'MnTiposOS'",
                       {QString::fromLatin1(editar), QString::fromLatin1(editar), QString::fromLatin1(editar)});
        dados->Commit();
    }
};

TEST_F(TiposOS, NovoTipoVemComStatusETransicoesSemeados)
{
    TCadastroTipoOS c(*dados);
    // A new line carries its defaults before anything is saved.
    const TLinhaOS padroes = c.NovoTipo();
    EXPECT_EQ(padroes.value("ATIVO").toString(), "S");
    EXPECT_EQ(padroes.value("NATUREZA_OBJETO").toString(), "E");
    EXPECT_EQ(padroes.value("INICIA_ORCAMENTO").toString(), "N");
    EXPECT_EQ(padroes.value("VALIDADE_ORCAMENTO_DIAS").toInt(), 30);

    // Typed in lower case on purpose: the save stores the description in capitals.
    const int tipo = novoTipo(c, "instalacao de som");
    EXPECT_EQ(Texto("SELECT DESCRICAO FROM OS_TIPO WHERE CODIGO = ?", {tipo}), "INSTALACAO DE SOM");
    QStringList espelhos;
    for (const TLinhaOS& s : c.Status(tipo)) {
        espelhos << s.value("SITUACAO_ESPELHO").toString();
        EXPECT_EQ(s.value("DE_SISTEMA").toString(), "S");
    }
    // The order counts as well as the content. CampoNomeNormalizadoEStatusDeSistemaGuardaOEspelho
    // takes the status at position 1 as the open one.
    EXPECT_EQ(espelhos, QStringList({"O", "A", "F", "C", "I"}));
    const QVector<TLinhaOS> trans = c.Transicoes(tipo);
    // Fatal, because first() must not be called on an empty list.
    ASSERT_FALSE(trans.isEmpty());
    // The transition lines bring the descriptions of both statuses along with their codes, so a
    // list can show them without a second lookup.
    EXPECT_EQ(trans.first().value("DESC_DE").toString(), "ABERTA");
    EXPECT_EQ(trans.first().value("DESC_PARA").toString(), "CONCLUIDA");

    // Saving it again does not seed twice.
    TLinhaOS t = c.Tipo(tipo);
    QString msg;
    // The second argument tells a new line (true) from a stored one (false); only the first save
    // of the type seeds.
    ASSERT_TRUE(c.SalvarTipo(t, false, msg)) << msg.toStdString();
    EXPECT_EQ(c.Status(tipo).size(), 5);
}

// Each row starts from the list's own new line and overwrites only the fields under test, so the
// other fields keep their defaults and the refusal comes from the row. The texts are compared
// whole, so rewording a message means changing its row.
TEST_F(TiposOS, ChecagensDeCadaListaRecusamComSuasMensagens)
{
    TCadastroTipoOS c(*dados);
    const int tipo = novoTipo(c, "TIPO A");
    // The second type is there to lend a status that exists but belongs elsewhere, for the two
    // rows about DE and PARA of another type.
    const int outro = novoTipo(c, "TIPO B");
    const int aberta = statusDe(tipo, "A");
    const int concluida = statusDe(tipo, "F");
    const int deOutro = statusDe(outro, "A");
    // Selects which pair of new and save calls a row goes through in the two switches below.
    enum Lista { Tipo, Campo, Status, Transicao, Template };
    const struct
    {
        Lista lista;
        // Field names and values laid over the new line. A status code of 0 counts as not filled
        // in, which is the first transition row.
        TLinhaOS campos;
        const char* mensagem;
    } casos[] = {
        {Tipo, {{"DESCRICAO", "   "}}, "Informe a descricao do Tipo de OS!"},
        {Campo, {{"NOME", " "}}, "Informe o nome do campo!"},
        {Campo, {{"NOME", "COR"}, {"TIPO_DADO", "X"}}, "Tipo de dado invalido! Use C=texto, N=numero, D=data, L=lista."},
        {Status, {{"DESCRICAO", ""}}, "Informe a descricao do status!"},
        {Status, {{"DESCRICAO", "NA BANCADA"}, {"SITUACAO_ESPELHO", "Z"}},
         "Espelho invalido! Use O=orcamento, A=aberta, F=concluida, C=cancelada, I=faturada."},
        {Transicao, {{"FK_STATUS_DE", 0}, {"FK_STATUS_PARA", concluida}}, "Informe os codigos dos status DE e PARA (aba Status)!"},
        {Transicao, {{"FK_STATUS_DE", aberta}, {"FK_STATUS_PARA", aberta}}, "Status DE e PARA devem ser diferentes!"},
        {Transicao, {{"FK_STATUS_DE", deOutro}, {"FK_STATUS_PARA", concluida}}, "Status DE nao pertence a este Tipo de OS!"},
        {Transicao, {{"FK_STATUS_DE", aberta}, {"FK_STATUS_PARA", deOutro}}, "Status PARA nao pertence a este Tipo de OS!"},
        {Transicao, {{"FK_STATUS_DE", aberta}, {"FK_STATUS_PARA", concluida}, {"EFEITO_ESTOQUE", "Q"}},
         "Efeito de estoque invalido! Use N=nenhum, B=baixa, E=estorno."},
        {Template, {{"DESCRICAO", " "}}, "Informe a descricao do checklist!"},
    };
    for (const auto& k : casos) {
        TLinhaOS l;
        switch (k.lista) {
        case Tipo: l = c.NovoTipo(); break;
        case Campo: l = c.NovoCampo(tipo); break;
        case Status: l = c.NovoStatus(tipo); break;
        case Transicao: l = c.NovaTransicao(tipo); break;
        case Template: l = c.NovoTemplate(tipo); break;
        }
        // Copies the row's fields over the defaults, replacing those already present.
        for (auto i = k.campos.begin(); i != k.campos.end(); ++i) l[i.key()] = i.value();
        // Fresh for each row, so a message left by the previous refusal cannot make this one pass.
        QString msg;
        bool ok = false;
        switch (k.lista) {
        case Tipo: ok = c.SalvarTipo(l, true, msg); break;
        case Campo: ok = c.SalvarCampo(l, true, msg); break;
        case Status: ok = c.SalvarStatus(l, true, msg); break;
        case Transicao: ok = c.SalvarTransicao(l, true, msg); break;
        case Template: ok = c.SalvarTemplate(l, true, msg); break;
        }
        EXPECT_FALSE(ok) << k.mensagem;
        EXPECT_EQ(msg, QString::fromLatin1(k.mensagem));
    }
    TLinhaOS item;
    QString msg;
    // Unlike the lists above, an item is refused already when it is created: without a saved
    // checklist, here code 0, there is nothing to attach it to.
    EXPECT_FALSE(c.NovoItem(0, item, msg));
    EXPECT_EQ(msg, "Cadastre/selecione um checklist primeiro!");
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM OS_TIPO_CAMPO WHERE FK_OS_TIPO = ?", {tipo}), 0) << "nothing refused was written";
    // Still the five seeded statuses; the two refused ones left no row behind.
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM OS_STATUS WHERE FK_OS_TIPO = ?", {tipo}), 5);
}

TEST_F(TiposOS, CampoNomeNormalizadoEStatusDeSistemaGuardaOEspelho)
{
    TCadastroTipoOS c(*dados);
    const int tipo = novoTipo(c, "TIPO A");
    TLinhaOS campo = c.NovoCampo(tipo);
    // Trimmed, put in capitals and with the inner spaces turned into underscores, this becomes
    // COR_DO_APARELHO.
    campo["NOME"] = "  cor do aparelho ";
    // Neither "S" nor "N": the save does not refuse it but stores "N".
    campo["OBRIGATORIO"] = "x";
    QString msg;
    ASSERT_TRUE(c.SalvarCampo(campo, true, msg)) << msg.toStdString();
    // value(0) gives an empty line if the list is empty, so a missing field shows as failed
    // comparisons and not as a crash.
    const TLinhaOS lido = c.Campos(tipo).value(0);
    EXPECT_EQ(lido.value("NOME").toString(), "COR_DO_APARELHO");
    // The test sets no label, and the stored one equals the name after its normalisation.
    EXPECT_EQ(lido.value("ROTULO").toString(), "COR_DO_APARELHO");
    EXPECT_EQ(lido.value("OBRIGATORIO").toString(), "N");
    EXPECT_EQ(lido.value("TIPO_DADO").toString(), "C");

    TLinhaOS sistema = c.Status(tipo).value(1); // ABERTA
    // Makes sure the line taken by position is the open status before its mirror is changed.
    ASSERT_EQ(sistema.value("SITUACAO_ESPELHO").toString(), "A");
    sistema["SITUACAO_ESPELHO"] = "F";
    EXPECT_FALSE(c.SalvarStatus(sistema, false, msg));
    EXPECT_EQ(msg, "Status de sistema: o espelho de situacao nao pode ser alterado!");
    // The same line is saved again, so the refused letter has to be put back first. With the
    // mirror unchanged, the description of a system status may be altered.
    sistema["SITUACAO_ESPELHO"] = "A";
    sistema["DESCRICAO"] = "EM BANCADA";
    EXPECT_TRUE(c.SalvarStatus(sistema, false, msg)) << msg.toStdString();
    EXPECT_EQ(Texto("SELECT DESCRICAO FROM OS_STATUS WHERE CODIGO = ?", {sistema.value("CODIGO")}), "EM BANCADA");
    // Typed over in a grid, the system flag does not stick: the database decides.
    TLinhaOS novo = c.NovoStatus(tipo);
    novo["DESCRICAO"] = "AGUARDANDO PECA";
    novo["DE_SISTEMA"] = "S";
    ASSERT_TRUE(c.SalvarStatus(novo, true, msg));
    EXPECT_EQ(Texto("SELECT DE_SISTEMA FROM OS_STATUS WHERE CODIGO = ?", {novo.value("CODIGO")}), "N");
}

// Runs the refusals first, each for its own reason: the factory type, a type with orders, a
// company's default, then single statuses and a field. The last type has none of the type-level
// obstacles and is deleted with all that hangs from it.
TEST_F(TiposOS, ExclusoesRecusadasEAQueLevaTudoJunto)
{
    TCadastroTipoOS c(*dados);
    QString msg;
    // Type 1 is refused for being the factory type.
    EXPECT_FALSE(c.ExcluirTipo(1, msg));
    EXPECT_EQ(msg, "O tipo GERAL é o padrão de fábrica do sistema e não pode ser excluído!");

    const int usado = novoTipo(c, "USADO");
    Ordem(50, "A", "10");
    // The order is created first and only then moved to the new type; this single link is the "1
    // OS" counted in the message.
    dados->Executa("UPDATE OS_MASTER SET FK_OS_TIPO = ? WHERE CODIGO = 50", {usado});
    dados->Commit();
    EXPECT_FALSE(c.ExcluirTipo(usado, msg));
    EXPECT_EQ(msg, "Este tipo tem 1 OS vinculada(s) e não pode ser excluído!\r\nDesmarque \"Tipo ativo\" para aposentá-lo.");

    const int padrao = novoTipo(c, "PADRAO");
    ASSERT_TRUE(c.DefinirPadrao(padrao, msg)) << msg.toStdString();
    EXPECT_FALSE(c.ExcluirTipo(padrao, msg));
    // Being a default is enough for the refusal: no order uses this type.
    EXPECT_EQ(msg, QStringLiteral("Este tipo é o PADRÃO de uma empresa! Defina outro padrão antes de excluir."));

    // A status a transition names, or a system status, stays.
    const int livre = novoTipo(c, "LIVRE");
    EXPECT_FALSE(c.ExcluirStatus(statusDe(livre, "A"), msg));
    EXPECT_EQ(msg, "Status de sistema nao pode ser excluido!");
    TLinhaOS extra = c.NovoStatus(livre);
    extra["DESCRICAO"] = "AGUARDANDO PECA";
    ASSERT_TRUE(c.SalvarStatus(extra, true, msg));
    TLinhaOS t = c.NovaTransicao(livre);
    // Runs from the seeded open status to the extra one, so the extra status is the PARA side of a
    // transition.
    t["FK_STATUS_DE"] = statusDe(livre, "A");
    t["FK_STATUS_PARA"] = extra.value("CODIGO");
    ASSERT_TRUE(c.SalvarTransicao(t, true, msg)) << msg.toStdString();
    EXPECT_FALSE(c.ExcluirStatus(extra.value("CODIGO").toInt(), msg));
    EXPECT_TRUE(msg.startsWith("Este status é usado em transições")) << msg.toStdString();
    // The refusal left the row in place.
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM OS_STATUS WHERE CODIGO = ?", {extra.value("CODIGO")}), 1);
    // The order matters: only after the transition is gone can the status it named be deleted.
    ASSERT_TRUE(c.ExcluirTransicao(t.value("CODIGO").toInt(), msg));
    EXPECT_TRUE(c.ExcluirStatus(extra.value("CODIGO").toInt(), msg)) << msg.toStdString();

    // Everything of an unused type goes with it.
    TLinhaOS campo = c.NovoCampo(livre);
    campo["NOME"] = "SERIE";
    ASSERT_TRUE(c.SalvarCampo(campo, true, msg));
    // A value filled in for the extra field. This test creates no order 77; the row is there for
    // its link to the field.
    dados->Executa("INSERT INTO OS_CAMPO_VALOR (CODIGO, FK_OS, FK_TIPO_OS_CAMPO, VALOR) VALUES (900, 77, ?, 'X')",
                   {campo.value("CODIGO")});
    dados->Commit();
    TLinhaOS tpl = c.NovoTemplate(livre);
    tpl["DESCRICAO"] = "ENTRADA";
    ASSERT_TRUE(c.SalvarTemplate(tpl, true, msg));
    TLinhaOS item;
    // The item hangs from the checklist and not directly from the type, so it is two steps away
    // when the type is deleted.
    ASSERT_TRUE(c.NovoItem(tpl.value("CODIGO").toInt(), item, msg));
    item["DESCRICAO"] = "LIGA";
    ASSERT_TRUE(c.SalvarItem(item, true, msg));
    EXPECT_FALSE(c.ExcluirCampo(campo.value("CODIGO").toInt(), msg)) << "a field with values stays";
    // The stored value blocks deleting the field alone but not deleting the whole type, since no
    // order has this type.
    ASSERT_TRUE(c.ExcluirTipo(livre, msg)) << msg.toStdString();
    for (const char* sql : {"SELECT COUNT(*) FROM OS_TIPO WHERE CODIGO = ?", "SELECT COUNT(*) FROM OS_STATUS WHERE FK_OS_TIPO = ?",
                            "SELECT COUNT(*) FROM OS_STATUS_TRANSICAO WHERE FK_OS_TIPO = ?",
                            "SELECT COUNT(*) FROM OS_TIPO_CAMPO WHERE FK_OS_TIPO = ?",
                            "SELECT COUNT(*) FROM OS_CHECKLIST_TEMPLATE WHERE FK_OS_TIPO = ?"})
        EXPECT_EQ(Conta(QString::fromLatin1(sql), {livre}), 0) << sql;
    // The value and the item have no type column in these queries, so each is looked up by its own
    // code.
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM OS_CAMPO_VALOR WHERE CODIGO = 900"), 0);
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM OS_CHECKLIST_TEMPLATE_ITEM WHERE CODIGO = ?", {item.value("CODIGO")}), 0);
}

TEST_F(TiposOS, PadraoDaEmpresaSoComTipoAtivo)
{
    TCadastroTipoOS c(*dados);
    const int tipo = novoTipo(c, "OFICINA");
    QString msg;
    TLinhaOS inativo = c.NovoTipo();
    inativo["DESCRICAO"] = "APOSENTADO";
    inativo["ATIVO"] = "N";
    // An inactive type can be saved; what it cannot do is become the default.
    ASSERT_TRUE(c.SalvarTipo(inativo, true, msg));
    EXPECT_FALSE(c.DefinirPadrao(inativo.value("CODIGO").toInt(), msg));
    EXPECT_EQ(msg, "Tipo INATIVO não pode ser o padrão da empresa!");
    // The refused call left the previous default, type 1, in place.
    EXPECT_EQ(c.TipoPadrao(), 1);

    ASSERT_TRUE(c.DefinirPadrao(tipo, msg));
    EXPECT_EQ(c.TipoPadrao(), tipo);
    // The controller that serves new orders must read the same setting this class writes.
    EXPECT_EQ(TOSController::TipoOSPadraoDaEmpresa(*dados), tipo) << "a new order of the company starts with it";
    // The default cannot be switched off: new orders would lose their type.
    TLinhaOS t = c.Tipo(tipo);
    t["ATIVO"] = "N";
    EXPECT_FALSE(c.SalvarTipo(t, false, msg));
    EXPECT_EQ(msg, "Tipo inativo não aparece para novas OS e não pode ser o padrão da empresa");
    // The refusal came before any writing: the stored type is still active.
    EXPECT_EQ(Texto("SELECT ATIVO FROM OS_TIPO WHERE CODIGO = ?", {tipo}), "S");
}

TEST_F(TiposOS, CIndOpGuardaOCodigoEscolhido)
{
    const QStringList ind = TCadastroTipoOS::IndicadoresOperacao();
    // The 27 entries include the automatic one, which stands first. Each has the form "code=text",
    // and the automatic entry has nothing before the equals sign.
    ASSERT_EQ(ind.size(), 27);
    EXPECT_EQ(ind.first(), "=(automatico - resolve pelo NBS do servico)");
    EXPECT_EQ(ind.value(1), "050101=Servico fisico em bem movel - na loja/bancada (assistencia)");
    EXPECT_EQ(ind.value(14), "030104=Servico sobre a pessoa - em outro local");

    TCadastroTipoOS c(*dados);
    const int tipo = novoTipo(c, "EXTERNO");
    // The window is saved through below, so the edit right is stored before it is built.
    direitos("S");
    TfrmCadTipoOS f(*dados);
    f.show();
    // Column 0 of the grid holds the type's code. Moving the current cell there selects the type
    // the way a user would.
    for (int r = 0; r < f.gridTipos->rowCount(); ++r)
        if (f.gridTipos->item(r, 0)->text().toInt() == tipo) f.gridTipos->setCurrentCell(r, 0);
    ASSERT_EQ(f.TipoAtual(), tipo);
    EXPECT_EQ(f.edtCindOp->currentIndex(), 0) << "no code: automatic";
    // The list's "050102=..." is shown as "050102 - ...", while only the code part is stored, as
    // the query after the save shows.
    EXPECT_EQ(f.edtCindOp->itemText(2), "050102 - Servico fisico em bem movel - no endereco do cliente");
    f.edtCindOp->setCurrentIndex(2);
    ASSERT_TRUE(f.SalvarTipo());
    EXPECT_EQ(Texto("SELECT CIND_OP FROM OS_TIPO WHERE CODIGO = ?", {tipo}), "050102");
    f.edtCindOp->setCurrentIndex(0);
    ASSERT_TRUE(f.SalvarTipo());
    // Going back to the first entry stores NULL and not an empty text.
    EXPECT_TRUE(dados->Valor("SELECT CIND_OP FROM OS_TIPO WHERE CODIGO = ?", {tipo}).isNull()) << "empty: the company's default";

    // A code the list does not know, stored earlier, is kept as it is.
    dados->Executa("UPDATE OS_TIPO SET CIND_OP = '999999' WHERE CODIGO = ?", {tipo});
    dados->Commit();
    // Reloads the window, which would otherwise still show what it read before the update made
    // behind its back.
    f.btnAtualizarClick();
    EXPECT_EQ(f.edtCindOp->currentText(), "999999");
    // Another field is changed so the save has something to write; the unknown code must come
    // through it untouched.
    f.chkNFe->setChecked(false);
    ASSERT_TRUE(f.SalvarTipo());
    EXPECT_EQ(Texto("SELECT CIND_OP FROM OS_TIPO WHERE CODIGO = ?", {tipo}), "999999");
    EXPECT_EQ(Texto("SELECT FATURA_NFE FROM OS_TIPO WHERE CODIGO = ?", {tipo}), "N");
}

TEST_F(TiposOS, JanelaDoMenuComESemDireitoDeEdicao)
{
    // Registers the windows by class name, so that Fabrica below can find this one.
    oscadastros::RegistrarTelas();
    direitos("N");
    {
        // The widget is created without a parent, so the unique_ptr owns it. The inner block
        // destroys this read-only window before the rights change.
        std::unique_ptr<QWidget> w(TRegistroTelas::Fabrica("TfrmCadTipoOS")(
            nullptr, TItemMenu{u"MnTiposOS", u"Tipos de OS", nullptr, nullptr, u"TfrmCadTipoOS", TModoItem::Modal, nullptr}));
        auto* f = qobject_cast<TfrmCadTipoOS*>(w.get());
        ASSERT_TRUE(f);
        f->show();
        EXPECT_EQ(f->windowTitle(), "Tipos de OS");
        EXPECT_EQ(f->pgcTipo->tabText(0), "Campos extras");
        EXPECT_EQ(f->pgcTipo->currentIndex(), 0);
        EXPECT_FALSE(f->btnGravar->isVisible());
        // Counted before the keys are pressed, so a type created by either of them would show in
        // the second count.
        const int antes = Conta("SELECT COUNT(*) FROM OS_TIPO");
        testsupport::Tecla(f->gridTipos, Qt::Key_F2);
        testsupport::Tecla(f->gridTipos, Qt::Key_F4);
        EXPECT_FALSE(f->EmEdicao()) << "F2 and F4 do nothing without the rights";
        EXPECT_FALSE(f->gridStatus->DefinirTexto(0, 1, "OUTRO")) << "the lists take no typing";
        EXPECT_EQ(Conta("SELECT COUNT(*) FROM OS_TIPO"), antes);
    }

    direitos("S");
    TfrmCadTipoOS f(*dados);
    f.show();
    EXPECT_TRUE(f.lblPadrao->isVisible()) << "type 1 is the company's default";
    // The same key that did nothing in the first half now starts a new type.
    testsupport::Tecla(f.gridTipos, Qt::Key_F2);
    ASSERT_TRUE(f.EmEdicao());
    f.edtDescricao->setText("CHAVEIRO");
    // The key goes to the edit field and not to the grid, so the shortcut must work wherever the
    // focus is while editing.
    testsupport::Tecla(f.edtDescricao, Qt::Key_F4);
    EXPECT_FALSE(f.EmEdicao());
    // Fatal, since last() below needs at least one recorded dialog.
    ASSERT_FALSE(dialogos->registros.isEmpty());
    EXPECT_EQ(dialogos->registros.last().texto, "Configurações gravadas com sucesso!");
    // After the save the window stands on the new type, so its code can be read from there.
    const int tipo = f.TipoAtual();
    EXPECT_EQ(Texto("SELECT DESCRICAO FROM OS_TIPO WHERE CODIGO = ?", {tipo}), "CHAVEIRO");
    EXPECT_EQ(f.gridStatus->Linhas(), 5) << "the seeded statuses show at once";
    EXPECT_GT(f.gridTrans->Linhas(), 0);
    EXPECT_FALSE(f.lblPadrao->isVisible());

    // "sim" typed in a coded cell stores "S" and shows "Sim"; another word is refused.
    f.btnNovoLinha[0]->click();
    // The new line exists only in the grid until Salvar is called.
    ASSERT_TRUE(f.gridCampos->Pendente());
    const int r = f.gridCampos->currentRow();
    ASSERT_TRUE(f.gridCampos->DefinirTexto(r, 0, "numero de serie"));
    // Column 3 is the required flag, as the query on OBRIGATORIO after the save confirms.
    ASSERT_TRUE(f.gridCampos->DefinirTexto(r, 3, "sim"));
    EXPECT_EQ(f.gridCampos->Texto(r, 3), "Sim");
    EXPECT_FALSE(f.gridCampos->DefinirTexto(r, 6, "ativo"));
    EXPECT_EQ(dialogos->registros.last().texto, "Valor inválido. Opções: Sim, Não");
    ASSERT_TRUE(f.gridCampos->Salvar());
    // The lookup uses the normalised name: "numero de serie" was stored as NUMERO_DE_SERIE.
    EXPECT_EQ(Texto("SELECT OBRIGATORIO FROM OS_TIPO_CAMPO WHERE FK_OS_TIPO = ? AND NOME = 'NUMERO_DE_SERIE'", {tipo}), "S");

    // Making it the default shows the label; the new order of the company takes it.
    dialogos->respostas = {1};
    // The scripted answer 1 confirms the question; the label and the controller below then follow
    // the new default.
    f.btnPadraoClick();
    EXPECT_TRUE(f.lblPadrao->isVisible());
    EXPECT_EQ(dialogos->registros.last().texto,
              "Definir \"CHAVEIRO\" como o Tipo de OS padrão da empresa?\r\nToda OS nova nascerá com este tipo.");
    EXPECT_EQ(TOSController::TipoOSPadraoDaEmpresa(*dados), tipo);

    // A pending edit asks on closing; Cancel keeps the window.
    f.edtRotuloLaudo->setText("PARECER");
    // In Qt, setText does not emit textEdited, which is sent only for typing. It is emitted by
    // hand so the window sees a user's edit.
    emit f.edtRotuloLaudo->textEdited("PARECER");
    dialogos->respostas = {2};
    f.close();
    EXPECT_TRUE(f.isVisible());
    // Answer 0 saves and closes: the new label is in the table afterwards. Answer 2 above left the
    // window open with the edit pending.
    dialogos->respostas = {0};
    f.close();
    EXPECT_FALSE(f.isVisible());
    EXPECT_EQ(Texto("SELECT ROTULO_LAUDO FROM OS_TIPO WHERE CODIGO = ?", {tipo}), "PARECER");
}

} // namespace
