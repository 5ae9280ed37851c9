#include "backoffice/transporte/mdfe/telas/FrmCadMDFeComplementos.h"

#include "common/base/MoedaTexto.h"
#include "common/base/ServicoDialogo.h"
#include "common/dados/Dados.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace transporte {

namespace {

constexpr int kCodigo = Qt::UserRole;
constexpr int kSujo = Qt::UserRole + 1;

QString u(const char* s)
{
    return QString::fromUtf8(s);
}

QPushButton* botao(QWidget* pai, const char* nome, const char* texto)
{
    auto* b = new QPushButton(u(texto), pai);
    b->setObjectName(QString::fromLatin1(nome));
    b->setAutoDefault(false);
    return b;
}

QTableWidget* grade(QWidget* pai, const char* nome, const QStringList& titulos)
{
    auto* g = new QTableWidget(pai);
    g->setObjectName(QString::fromLatin1(nome));
    g->setColumnCount(int(titulos.size()));
    g->setHorizontalHeaderLabels(titulos);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    g->verticalHeader()->hide();
    return g;
}

QString celula(const QTableWidget* g, int r, int c)
{
    const QTableWidgetItem* it = g->item(r, c);
    return it ? it->text().trimmed() : QString();
}

int escolha(const QTableWidget* g, int r, int c)
{
    const auto* cb = qobject_cast<const QComboBox*>(g->cellWidget(r, c));
    return cb ? qMax(0, cb->currentIndex()) : 0;
}

Currency valor(const QTableWidget* g, int r, int c)
{
    const QString t = celula(g, r, c);
    return LerMoedaDigitada(t.isEmpty() ? QStringLiteral("0") : t).value_or(Currency());
}

int codigo(const QTableWidget* g, int r)
{
    const QTableWidgetItem* it = g->item(r, 0);
    return it ? it->data(kCodigo).toInt() : 0;
}

bool sujo(const QTableWidget* g, int r)
{
    const QTableWidgetItem* it = g->item(r, 0);
    return it && it->data(kSujo).toBool();
}

void marcar(QTableWidget* g, int r, bool v)
{
    if (QTableWidgetItem* it = g->item(r, 0)) it->setData(kSujo, v);
}

// A new row of the grid: texts, choice columns (column -> (options, chosen)), code and state.
void linha(QTableWidget* g, int codigoLinha, const QStringList& textos,
           const std::vector<std::pair<int, QStringList>>& listas, const std::vector<int>& escolhas, bool nova)
{
    const QSignalBlocker b(g);
    const int r = g->rowCount();
    g->insertRow(r);
    for (int c = 0; c < g->columnCount(); ++c)
        g->setItem(r, c, new QTableWidgetItem(c < textos.size() ? textos[c] : QString()));
    g->item(r, 0)->setData(kCodigo, codigoLinha);
    g->item(r, 0)->setData(kSujo, nova);
    for (size_t i = 0; i < listas.size(); ++i) {
        auto* cb = new QComboBox(g);
        cb->addItems(listas[i].second);
        cb->setCurrentIndex(i < escolhas.size() ? escolhas[i] : 0);
        QObject::connect(cb, &QComboBox::currentIndexChanged, g, [g, cb] {
            for (int rr = 0; rr < g->rowCount(); ++rr)
                for (int cc = 0; cc < g->columnCount(); ++cc)
                    if (g->cellWidget(rr, cc) == cb) marcar(g, rr, true);
        });
        g->setCellWidget(r, listas[i].first, cb);
    }
}

QStringList simNao()
{
    return {u("Não"), QStringLiteral("Sim")};
}

} // namespace

TfrmCadMDFeComplementos::TfrmCadMDFeComplementos(TDados& dados, int ACodMDFeMaster, QWidget* parent)
    : QDialog(parent), FDados(dados), FCodMaster(ACodMDFeMaster), m_comp(dados, ACodMDFeMaster)
{
    setObjectName(QStringLiteral("frmCadMDFeComplementos"));
    setWindowTitle(u("Complementos MDFe (Vale-Pedágio / Lacres / Lotação / Pagamento)"));
    resize(900, 560);
    montar();
}

TfrmCadMDFeComplementos::~TfrmCadMDFeComplementos() = default;

void TfrmCadMDFeComplementos::Editar(int ACodMDFeMaster, QWidget* parent)
{
    if (!Dados) return;
    TfrmCadMDFeComplementos f(*Dados, ACodMDFeMaster, parent);
    if (!f.Abrir()) return;
    f.exec();
}

bool TfrmCadMDFeComplementos::Abrir()
{
    if (!m_comp.Abrir()) return false;
    carregarTudo();
    return true;
}

void TfrmCadMDFeComplementos::montar()
{
    auto* raiz = new QVBoxLayout(this);
    pgPaginas = new QTabWidget(this);
    pgPaginas->setObjectName(QStringLiteral("pgPaginas"));
    auto pagina = [this](const QString& titulo, QTableWidget*& g, const char* nome, const QStringList& colunas,
                         QPushButton*& add, const char* nomeAdd, const char* textoAdd, QPushButton*& del,
                         const char* nomeDel, const char* textoDel) -> QVBoxLayout* {
        auto* p = new QWidget(this);
        auto* v = new QVBoxLayout(p);
        g = grade(p, nome, colunas);
        v->addWidget(g);
        auto* h = new QHBoxLayout;
        add = botao(p, nomeAdd, textoAdd);
        del = botao(p, nomeDel, textoDel);
        h->addWidget(add);
        h->addWidget(del);
        h->addStretch();
        v->addLayout(h);
        pgPaginas->addTab(p, titulo);
        return v;
    };
    pagina(QStringLiteral("CIOT"), grdCiot, "grdCiot",
           {u("CIOT (12 dígitos)"), QStringLiteral("CNPJ / CPF do Contratante")}, btnAddCiot, "btnAddCiot",
           "+ Adicionar", btnDelCiot, "btnDelCiot", "- Excluir");
    pagina(u("Vale-Pedágio"), grdValePed, "grdValePed",
           {QStringLiteral("CNPJ Fornecedor"), QStringLiteral("CNPJ Pagador"), u("Nº Compra"), QStringLiteral("Valor"),
            QStringLiteral("Tipo")},
           btnAddValePed, "btnAddValePed", "+ Adicionar", btnDelValePed, "btnDelValePed", "- Excluir");
    pagina(QStringLiteral("Lacres"), grdLacres, "grdLacres", {QStringLiteral("Tipo"), u("Nº Lacre")}, btnAddLacre,
           "btnAddLacre", "+ Adicionar", btnDelLacre, "btnDelLacre", "- Excluir");
    {
        auto* p = new QWidget(this);
        auto* v = new QVBoxLayout(p);
        auto caixa = [p](const char* nome) {
            auto* e = new QLineEdit(p);
            e->setObjectName(QString::fromLatin1(nome));
            return e;
        };
        auto* fo = new QFormLayout;
        fo->addRow(new QLabel(QStringLiteral("Local de Carregamento"), p));
        fo->addRow(QStringLiteral("CNPJ / CPF"), edtOrigCnpj = caixa("edtOrigCnpj"));
        fo->addRow(QStringLiteral("CEP"), edtOrigCep = caixa("edtOrigCep"));
        fo->addRow(QStringLiteral("UF"), edtOrigUf = caixa("edtOrigUf"));
        fo->addRow(new QLabel(QStringLiteral("Local de Descarga"), p));
        fo->addRow(QStringLiteral("CNPJ / CPF"), edtDestCnpj = caixa("edtDestCnpj"));
        fo->addRow(QStringLiteral("CEP"), edtDestCep = caixa("edtDestCep"));
        fo->addRow(QStringLiteral("UF"), edtDestUf = caixa("edtDestUf"));
        for (QLineEdit* e : {edtOrigCnpj, edtDestCnpj}) e->setMaxLength(14);
        for (QLineEdit* e : {edtOrigUf, edtDestUf}) e->setMaxLength(2);
        v->addLayout(fo);
        btnSalvarLotacao = botao(p, "btnSalvarLotacao", "Salvar Lotação");
        v->addWidget(btnSalvarLotacao);
        v->addStretch();
        pgPaginas->addTab(p, u("Lotação"));
    }
    QVBoxLayout* vp = pagina(QStringLiteral("Pagamento"), grdPagto, "grdPagto",
                             {u("Nome Responsável"), QStringLiteral("CPF / CNPJ"), QStringLiteral("V. Contrato"),
                              QStringLiteral("Ind.Pag"), QStringLiteral("Alto Des."), QStringLiteral("Antecipa")},
                             btnAddPagto, "btnAddPagto", "+ Pagamento", btnDelPagto, "btnDelPagto", "- Excluir Pagto");
    {
        auto* sub = new QTabWidget(this);
        sub->setObjectName(QStringLiteral("pgPagamento"));
        auto subpagina = [this, sub](const QString& titulo, QTableWidget*& g, const char* nome,
                                     const QStringList& colunas, QPushButton*& add, const char* nomeAdd,
                                     const char* textoAdd, QPushButton*& del, const char* nomeDel) {
            auto* p = new QWidget(this);
            auto* v = new QVBoxLayout(p);
            g = grade(p, nome, colunas);
            v->addWidget(g);
            auto* h = new QHBoxLayout;
            add = botao(p, nomeAdd, textoAdd);
            del = botao(p, nomeDel, "- Excluir");
            h->addWidget(add);
            h->addWidget(del);
            h->addStretch();
            v->addLayout(h);
            sub->addTab(p, titulo);
        };
        subpagina(QStringLiteral("Componentes do Valor"), grdComp, "grdComp",
                  {QStringLiteral("Tipo"), QStringLiteral("Valor"), u("Descrição")}, btnAddComp, "btnAddComp",
                  "+ Componente", btnDelComp, "btnDelComp");
        subpagina(u("Dados Bancários"), grdBanco, "grdBanco",
                  {u("Cód. Banco"), u("Agência"), QStringLiteral("CNPJ IPEF"), QStringLiteral("PIX")}, btnAddBanco,
                  "btnAddBanco", "+ Banco", btnDelBanco, "btnDelBanco");
        vp->addWidget(sub);
    }
    raiz->addWidget(pgPaginas, 1);
    btnFechar = botao(this, "btnFechar", "Fechar");
    auto* h = new QHBoxLayout;
    h->addStretch();
    h->addWidget(btnFechar);
    raiz->addLayout(h);
    connect(btnFechar, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnSalvarLotacao, &QPushButton::clicked, this, [this] { btnSalvarLotacaoClick(); });

    // --- The grids: how each loads, stores a row and deletes a stored one.
    m_ciot = {grdCiot,
              [this] {
                  for (const TCiotMDFe& r : m_comp.Ciots())
                      linha(grdCiot, r.codigo, {r.ciot, r.cnpjcpf}, {}, {}, false);
              },
              [this](int r) {
                  TCiotMDFe c{codigo(grdCiot, r), celula(grdCiot, r, 0), celula(grdCiot, r, 1)};
                  m_comp.GravarCiot(c);
                  grdCiot->item(r, 0)->setData(kCodigo, c.codigo);
                  return true;
              },
              [this](int cod) { return m_comp.ExcluirCiot(cod); }};
    m_vale = {grdValePed,
              [this] {
                  for (const TValePedagioMDFe& r : m_comp.ValesPedagio())
                      linha(grdValePed, r.codigo, {r.cnpjForn, r.cnpjPg, r.nCompra, MoedaBr(r.valor)},
                            {{4, TComplementosMDFe::TiposValePedagio()}}, {r.tipo}, false);
              },
              [this](int r) {
                  TValePedagioMDFe v{codigo(grdValePed, r),    celula(grdValePed, r, 0), celula(grdValePed, r, 1),
                                     celula(grdValePed, r, 2), valor(grdValePed, r, 3),  escolha(grdValePed, r, 4)};
                  m_comp.GravarValePedagio(v);
                  grdValePed->item(r, 0)->setData(kCodigo, v.codigo);
                  return true;
              },
              [this](int cod) { return m_comp.ExcluirValePedagio(cod); }};
    m_lacre = {grdLacres,
               [this] {
                   for (const TLacreMDFe& r : m_comp.Lacres())
                       linha(grdLacres, r.codigo, {QString(), r.numero}, {{0, TComplementosMDFe::TiposLacre()}},
                             {r.tipo}, false);
               },
               [this](int r) {
                   TLacreMDFe l{codigo(grdLacres, r), escolha(grdLacres, r, 0), celula(grdLacres, r, 1)};
                   m_comp.GravarLacre(l);
                   grdLacres->item(r, 0)->setData(kCodigo, l.codigo);
                   return true;
               },
               [this](int cod) { return m_comp.ExcluirLacre(cod); }};
    m_pagto = {grdPagto,
               [this] {
                   for (const TPagtoMDFe& r : m_comp.Pagamentos())
                       linha(grdPagto, r.codigo, {r.xNome, r.cpfCnpj, MoedaBr(r.vContrato)},
                             {{3, TComplementosMDFe::IndicadoresPagamento()}, {4, simNao()}, {5, simNao()}},
                             {r.indPag, r.altoDesempenho ? 1 : 0, r.antecipa ? 1 : 0}, false);
               },
               [this](int r) {
                   TPagtoMDFe p;
                   p.codigo = codigo(grdPagto, r);
                   p.xNome = celula(grdPagto, r, 0);
                   p.cpfCnpj = celula(grdPagto, r, 1);
                   p.vContrato = valor(grdPagto, r, 2);
                   p.indPag = escolha(grdPagto, r, 3);
                   p.altoDesempenho = escolha(grdPagto, r, 4) == 1;
                   p.antecipa = escolha(grdPagto, r, 5) == 1;
                   m_comp.GravarPagamento(p);
                   grdPagto->item(r, 0)->setData(kCodigo, p.codigo);
                   return true;
               },
               [this](int cod) { return m_comp.ExcluirPagamento(cod); }};
    m_compGrade = {
        grdComp,
        [this] {
            for (const TPagtoCompMDFe& r : m_comp.Componentes(PagamentoAtual()))
                linha(grdComp, r.codigo, {QString(), MoedaBr(r.valor), r.descricao},
                      {{0, TComplementosMDFe::TiposComponente()}}, {r.tipo}, false);
        },
        [this](int r) {
            TPagtoCompMDFe c{codigo(grdComp, r), escolha(grdComp, r, 0), valor(grdComp, r, 1), celula(grdComp, r, 2)};
            if (!m_comp.GravarComponente(PagamentoAtual(), c)) return false;
            grdComp->item(r, 0)->setData(kCodigo, c.codigo);
            return true;
        },
        [this](int cod) { return m_comp.ExcluirComponente(cod); }};
    m_banco = {grdBanco,
               [this] {
                   for (const TPagtoBancoMDFe& r : m_comp.Bancos(PagamentoAtual()))
                       linha(grdBanco, r.codigo, {r.banco, r.agencia, r.cnpjIpef, r.pix}, {}, {}, false);
               },
               [this](int r) {
                   TPagtoBancoMDFe b{codigo(grdBanco, r), celula(grdBanco, r, 0), celula(grdBanco, r, 1),
                                     celula(grdBanco, r, 2), celula(grdBanco, r, 3)};
                   if (!m_comp.GravarBanco(PagamentoAtual(), b)) return false;
                   grdBanco->item(r, 0)->setData(kCodigo, b.codigo);
                   return true;
               },
               [this](int cod) { return m_comp.ExcluirBanco(cod); }};
    for (TGrade* t : {&m_ciot, &m_vale, &m_lacre, &m_pagto, &m_compGrade, &m_banco}) ligar(*t);

    // The new rows, with their starting values.
    connect(btnAddCiot, &QPushButton::clicked, this, [this] { linha(grdCiot, 0, {}, {}, {}, true); });
    connect(btnAddValePed, &QPushButton::clicked, this, [this] {
        linha(grdValePed, 0, {QString(), QString(), QString(), MoedaBr(Currency())},
              {{4, TComplementosMDFe::TiposValePedagio()}}, {1}, true);
    });
    connect(btnAddLacre, &QPushButton::clicked, this, [this] {
        linha(grdLacres, 0, {}, {{0, TComplementosMDFe::TiposLacre()}}, {0}, true);
    });
    connect(btnAddPagto, &QPushButton::clicked, this, [this] {
        linha(grdPagto, 0, {QString(), QString(), MoedaBr(Currency())},
              {{3, TComplementosMDFe::IndicadoresPagamento()}, {4, simNao()}, {5, simNao()}}, {0, 0, 0}, true);
        grdPagto->selectRow(grdPagto->rowCount() - 1);
    });
    auto pagamentoGravado = [this]() -> bool {
        const int r = grdPagto->currentRow();
        if (r < 0) {
            TDialogo::Mensagem(QStringLiteral("Selecione um pagamento primeiro."));
            return false;
        }
        if (sujo(grdPagto, r) && m_pagto.gravar(r)) marcar(grdPagto, r, false);
        return PagamentoAtual() > 0;
    };
    connect(btnAddComp, &QPushButton::clicked, this, [this, pagamentoGravado] {
        if (!pagamentoGravado()) return;
        linha(grdComp, 0, {QString(), MoedaBr(Currency())}, {{0, TComplementosMDFe::TiposComponente()}}, {0}, true);
    });
    connect(btnAddBanco, &QPushButton::clicked, this, [this, pagamentoGravado] {
        if (!pagamentoGravado()) return;
        if (grdBanco->rowCount() > 0) {
            TDialogo::Mensagem(QStringLiteral("Ja existe registro bancario para este pagamento."));
            return;
        }
        linha(grdBanco, 0, {}, {}, {}, true);
    });
    const std::pair<QPushButton*, TGrade*> exclusoes[] = {{btnDelCiot, &m_ciot},      {btnDelValePed, &m_vale},
                                                          {btnDelLacre, &m_lacre},    {btnDelPagto, &m_pagto},
                                                          {btnDelComp, &m_compGrade}, {btnDelBanco, &m_banco}};
    for (const auto& [b, t] : exclusoes) {
        TGrade* grade = t;
        connect(b, &QPushButton::clicked, this, [this, grade] {
            const int r = grade->g->currentRow();
            if (r < 0) return;
            const int cod = codigo(grade->g, r);
            if (cod > 0 && !grade->excluir(cod)) return;
            grade->g->removeRow(r);
            if (grade == &m_pagto) carregarFilhos();
        });
    }
    connect(grdPagto, &QTableWidget::currentCellChanged, this, [this](int atual, int, int anterior) {
        if (atual != anterior && !m_carregando) carregarFilhos();
    });
}

void TfrmCadMDFeComplementos::ligar(TGrade& t)
{
    QTableWidget* g = t.g;
    connect(g, &QTableWidget::itemChanged, this, [g](QTableWidgetItem* it) { marcar(g, it->row(), true); });
    // Leaving a row stores it.
    TGrade* p = &t;
    connect(g, &QTableWidget::currentCellChanged, this, [this, p](int atual, int, int anterior) {
        if (m_carregando || anterior < 0 || anterior == atual || anterior >= p->g->rowCount()) return;
        if (sujo(p->g, anterior) && p->gravar(anterior)) marcar(p->g, anterior, false);
    });
}

int TfrmCadMDFeComplementos::PagamentoAtual() const
{
    const int r = grdPagto->currentRow();
    return r < 0 ? 0 : codigo(grdPagto, r);
}

void TfrmCadMDFeComplementos::carregarTudo()
{
    m_carregando = true;
    for (TGrade* t : {&m_ciot, &m_vale, &m_lacre, &m_pagto}) {
        t->g->setRowCount(0);
        t->carregar();
    }
    TLotacaoMDFe l;
    if (m_comp.Lotacao(l)) {
        edtOrigCnpj->setText(l.origCnpjCpf);
        edtOrigCep->setText(l.origCep ? QString::number(l.origCep).rightJustified(8, QLatin1Char('0')) : QString());
        edtOrigUf->setText(l.origUf);
        edtDestCnpj->setText(l.destCnpjCpf);
        edtDestCep->setText(l.destCep ? QString::number(l.destCep).rightJustified(8, QLatin1Char('0')) : QString());
        edtDestUf->setText(l.destUf);
    }
    if (grdPagto->rowCount() > 0) grdPagto->selectRow(0);
    m_carregando = false;
    carregarFilhos();
}

void TfrmCadMDFeComplementos::carregarFilhos()
{
    const bool antes = m_carregando;
    m_carregando = true;
    for (TGrade* t : {&m_compGrade, &m_banco}) {
        t->g->setRowCount(0);
        if (PagamentoAtual() > 0) t->carregar();
    }
    m_carregando = antes;
}

void TfrmCadMDFeComplementos::btnSalvarLotacaoClick()
{
    auto cep = [](const QLineEdit* e) {
        QString d;
        for (const QChar c : e->text())
            if (c.isDigit()) d += c;
        return d.toInt();
    };
    m_comp.SalvarLotacao({edtOrigCnpj->text().trimmed(), edtOrigUf->text().trimmed(), edtDestCnpj->text().trimmed(),
                          edtDestUf->text().trimmed(), cep(edtOrigCep), cep(edtDestCep)});
}

bool TfrmCadMDFeComplementos::gravarPendentes(TGrade& t)
{
    bool ok = true;
    for (int r = 0; r < t.g->rowCount(); ++r)
        if (sujo(t.g, r)) {
            if (t.gravar(r))
                marcar(t.g, r, false);
            else
                ok = false;
        }
    return ok;
}

void TfrmCadMDFeComplementos::GravarPendentes()
{
    for (TGrade* t : {&m_ciot, &m_vale, &m_lacre, &m_pagto, &m_compGrade, &m_banco}) gravarPendentes(*t);
}

void TfrmCadMDFeComplementos::done(int r)
{
    GravarPendentes();
    QDialog::done(r);
}

} // namespace transporte
